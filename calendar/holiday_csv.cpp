#include "holiday_csv.h"

#include "comma_text.h"
#include "file_utility.h"
#include "ini_document.h"
#include "text_codec.h"
#include "text_utilities.h"

#include <QFileInfo>

void ForEachHolidayCsv(const QString &path, const std::function<void(const TQuorvelHoliday &, QStringView)> &visit)
{
    // No byte-order-mark detection: a mark's bytes are characters of the first line. Trail bytes of
    // Windows-31J never fall on CR or LF, so splitting after decoding finds the same lines.
    const QString text =
        TTextCodec::Decode(TFileUtility::ReadFile(path, QFileInfo(path).absoluteFilePath()), TTextEncoding::Ansi);

    TStringUtility::ForEachLine(text, [&](QStringView line) {
        // Fields as views; only the first five count, and the rest of a long line is not read.
        int numbers[4] = {-1, -1, -1, -1};
        int field = 0;
        auto offer = [&](QStringView comment) {
            if (!TQuorvelHoliday::IsValidFields(numbers[0], numbers[1], numbers[2], numbers[3]))
                return;
            visit(TQuorvelHoliday::FromFields(numbers[0], numbers[1], numbers[2], numbers[3], QString()), comment);
        };
        bool offered = false;
        TCommaText::ForEachItem(line, [&](QStringView item) {
            if (field < 4) {
                numbers[field++] = TIniDocument::ParseInteger(item).value_or(-1);
                return true;
            }
            offer(item); // the view of a quoted item lives only as long as this call
            offered = true;
            return false;
        });
        if (!offered)
            offer(QStringView());
    });
}

THolidayList LoadHolidaysCsv(const QString &path)
{
    THolidayList holidays;
    ForEachHolidayCsv(path, [&](const TQuorvelHoliday &rule, QStringView comment) {
        holidays.append(rule);
        holidays.last().Comment = comment.toString();
    });
    return holidays;
}
