#pragma once

#include "../support/web_test_support.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <memory>
#include <unistd.h>

// A page in the real browser engine whose clock the test sets. The clock script goes in before any page script
// runs, so the common script sees the test's time from its first line on.
class TBrowserPage : public QWebEnginePage
{
public:
    TBrowserPage(QWebEngineProfile *profile, qint64 clockMs)
        : QWebEnginePage(profile)
    {
        QWebEngineScript clock;
        clock.setName(QStringLiteral("test-clock"));
        clock.setInjectionPoint(QWebEngineScript::DocumentCreation);
        clock.setWorldId(QWebEngineScript::MainWorld);
        clock.setRunsOnSubFrames(false);
        // holdTimers lets a test stop the page's own timers, to see what else brings the display up to date.
        clock.setSourceCode(QStringLiteral("(function () {"
                                           "  var clock = { now: %1, holdTimers: false, held: 0 };"
                                           "  var realSetTimeout = window.setTimeout;"
                                           "  Object.defineProperty(window, '__testClock', { value: clock });"
                                           "  Date.now = function () { return clock.now; };"
                                           "  window.setTimeout = function () {"
                                           "    if (clock.holdTimers) { clock.held++; return 0; }"
                                           "    return realSetTimeout.apply(window, arguments);"
                                           "  };"
                                           "})();")
                                .arg(clockMs));
        scripts().insert(clock);
    }

    bool Load(const QString &html, const QUrl &baseUrl)
    {
        QSignalSpy finished(this, &QWebEnginePage::loadFinished);
        setHtml(html, baseUrl);
        return finished.wait(30000) && finished.first().first().toBool();
    }

    bool LoadFile(const QString &path)
    {
        QSignalSpy finished(this, &QWebEnginePage::loadFinished);
        load(QUrl::fromLocalFile(path));
        return finished.wait(30000) && finished.first().first().toBool();
    }

    // Runs a script in the page and waits for its value.
    QVariant Eval(const QString &script)
    {
        const std::optional<QVariant> value = TryEvaluateJs(this, script, 10000);
        if (!value)
            Errors << QStringLiteral("no answer to: %1").arg(script);
        return value.value_or(QVariant());
    }

    QString EvalText(const QString &script) { return Eval(script).toString(); }

    void SetClock(qint64 clockMs) { Eval(QStringLiteral("__testClock.now = %1; true").arg(clockMs)); }

    // Script errors are reported to the console; every test expects none.
    QStringList Errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override
    {
        if (level == ErrorMessageLevel) {
            Errors << QStringLiteral("%1:%2: %3").arg(sourceID).arg(lineNumber).arg(message);
        }
    }
};

#define VERIFY_NO_SCRIPT_ERRORS(page) QVERIFY2((page)->Errors.isEmpty(), qPrintable((page)->Errors.join(u'\n')))

// The instant of a Japan-time wall clock reading (UTC+9 all year round).
inline qint64 JapanTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(9 * 3600)).toMSecsSinceEpoch();
}

// "year/month" and the body, rows by "/", cells by ","; a closed day is marked *, today !. The IDs are those of
// the page behind prefix p, and behind suffix s for a further month ("-2").
// Texts as the arguments of a script call, whatever they hold.
inline QString JsArguments(const QStringList &texts)
{
    const QByteArray array = QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

inline QString ReadCalendar(const QString &p = QString(), const QString &s = QString())
{
    using namespace Qt::StringLiterals;
    return u"(function (p, suffix) {"
           "  function text(id) { var e = document.getElementById(p + id + suffix); return e ? e.textContent : '-'; }"
           "  var body = document.getElementById(p + 'days' + suffix), rows = [];"
           "  if (!body) return '-';"
           "  for (var i = 0; i < body.rows.length; i++) {"
           "    var cells = [], r = body.rows[i];"
           "    for (var j = 0; j < r.cells.length; j++) {"
           "      var c = r.cells[j], first = c.firstChild;"
           "      var s = first && first.nodeType === 3 ? first.nodeValue : '';"
           "      if (c.classList.contains('holiday')) s += '*';"
           "      if (c.classList.contains('today')) s += '!';"
           "      cells.push(s);"
           "    }"
           "    rows.push(cells.join(','));"
           "  }"
           "  return text('year') + '/' + text('month') + ' ' + rows.join('/');"
           "})(%1)"_s.arg(JsArguments({p, s}));
}

// The renderer cannot start its sandbox as root, which is how CI runs; this has to be set before the engine starts.
inline bool DisableSandboxForRoot()
{
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    return true;
}
