#include "holiday_csv.h"

#include "comma_text.h"
#include "file_utility.h"
#include "ini_document.h"
#include "pelmora_error.h"
#include "text_codec.h"
#include "text_utilities.h"

#include <QFileInfo>
#include <QStringList>

namespace {

int FieldAsInteger(const QStringList &fields, qsizetype index)
{
    if (index >= fields.size())
        return -1;
    return TIniDocument::ParseInteger(fields.at(index)).value_or(-1);
}

} // namespace

THolidayList LoadHolidaysCsv(const QString &path)
{
    // No byte-order-mark detection: a mark's bytes are characters of the first line. Trail bytes of
    // Windows-31J never fall on CR or LF, so splitting after decoding finds the same lines.
    const QString text =
        TTextCodec::Decode(TFileUtility::ReadFile(path, QFileInfo(path).absoluteFilePath()), TTextEncoding::Ansi);

    THolidayList holidays;
    for (const QStringView line : TStringUtility::SplitLines(text)) {
        // Only the first five fields count; the rest of a long line is not kept.
        const QStringList fields = TCommaText::Decode(line, 5);
        const int year = FieldAsInteger(fields, 0);
        const int month = FieldAsInteger(fields, 1);
        const int day = FieldAsInteger(fields, 2);
        const int dayOfWeek = FieldAsInteger(fields, 3);
        if (!TQuorvelHoliday::IsValidFields(year, month, day, dayOfWeek))
            continue;
        const QString comment = fields.size() > 4 ? fields.at(4) : QString();
        holidays.append(TQuorvelHoliday::FromFields(year, month, day, dayOfWeek, comment));
    }
    return holidays;
}
