// Writes the default closed-day file: make_holidays_csv FIRST_YEAR LAST_YEAR OUTPUT
#include "core/file_utility.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "rules/national_holidays.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void PrintLine(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

int Usage()
{
    PrintLine(stderr, u"usage: make_holidays_csv FIRST_YEAR LAST_YEAR OUTPUT\n"
                      "Writes the closed days (weekends, national holidays of FIRST_YEAR..LAST_YEAR, each within "
                      "%1..%2) to OUTPUT in Shift_JIS with CR LF line ends."_s.arg(TNationalHolidays::CurrentLawFirstYear)
                          .arg(TNationalHolidays::LastYear));
    return 2;
}

std::optional<int> ParseYear(const QString &text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 3)
        return Usage();
    const std::optional<int> firstYear = ParseYear(arguments.at(0));
    const std::optional<int> lastYear = ParseYear(arguments.at(1));
    if (!firstYear || !lastYear || *firstYear < TNationalHolidays::CurrentLawFirstYear ||
        !TNationalHolidays::IsCoveredYear(*lastYear) || *firstYear > *lastYear)
        return Usage();

    const QString &fileName = arguments.at(2);
    try {
        const QByteArray bytes =
            TTextCodec::Encode(TNationalHolidays::MakeHolidaysCsv(*firstYear, *lastYear), TTextEncoding::Ansi);
        TFileUtility::WriteFile(fileName, bytes);
    } catch (const EPelmoraError &error) {
        PrintLine(stderr, error.message());
        return 1;
    }
    return 0;
}
