#include "core/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

TProgramCommandLine TProgramCommandLine::ParseWindowed(const QStringList &arguments, const QString &programName,
                                                       const QString &description, const QString &projectSyntax)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    // Our own options rather than Qt's, whose help texts are not all translated.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"この使い方を表示します。"_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"バージョンを表示します。"_s);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(u"project"_s, u"開くプロジェクトファイル"_s, projectSyntax);

    TProgramCommandLine result;
    auto fail = [&](const QString &message) {
        result.action = TAction::Error;
        result.text = message + u"\n\n"_s + parser.helpText();
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        result.action = TAction::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = TAction::Version;
        result.text = programName + u' ' + PelmoraVersion() + u'\n';
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return fail(u"開けるプロジェクトファイルは 1 つだけです: %1"_s.arg(positional.join(u' ')));
    result.projectFile = positional.value(0);
    return result;
}

int TProgramCommandLine::Print() const
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool failed = action == TAction::Error;
    std::fputs(bytes.constData(), failed ? stderr : stdout);
    std::fflush(failed ? stderr : stdout);
    return failed ? 2 : 0;
}

QString PelmoraVersion()
{
    return QStringLiteral(PELMORA_VERSION);
}

void InstallJapaneseTranslations(QCoreApplication &application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QString &catalog : {u"qt"_s, u"qt_help"_s, u"qtwebengine"_s}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(japanese, catalog, u"_"_s, folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
