#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The project a window holds, reachable from the program's other processes of the same user, so that opening a
// file that is open already brings its window forward instead of starting a second one. A window listens under
// a name made of the program's settings file and the project's canonical path: nothing is looked up, and a
// process whose settings live elsewhere (a test's) never meets it.
class TOpenProjectServer : public QObject
{
    Q_OBJECT

public:
    explicit TOpenProjectServer(QString settingsFile, QObject *parent = nullptr);
    ~TOpenProjectServer() override;

    // Listens for this project file from now on; empty: for none.
    void Hold(const QString &path);
    QString HeldPath() const { return m_heldPath; }
    // The project file a name stands for, symbolic links resolved; a file not made yet by its folder's.
    static QString CanonicalProjectPath(const QString &path);
    static QString ServerName(const QString &settingsFile, const QString &path);

    // Asks the window holding path, in this process or another, to come forward; true when one did. The
    // window except (the caller's own) is never asked. A process that does not answer soon counts as none.
    static bool HandOver(const QString &settingsFile, const QString &path, const TOpenProjectServer *except = nullptr);
    // Whether another window holds path, leaving it where it is.
    static bool IsHeldElsewhere(const QString &settingsFile, const QString &path, const TOpenProjectServer *except);

    // The longest message a server reads: a word, a path and its end of line.
    static constexpr qsizetype MaxMessageBytes = 8192;
    static constexpr int AnswerTimeoutMs = 5000;

signals:
    // Another process or window is opening the held file.
    void RaiseRequested();

private:
    static bool Ask(const QString &settingsFile, const QString &path, const TOpenProjectServer *except, bool raise);
    void Accept();
    void Read(QLocalSocket *socket);
    bool Holds(const QString &path) const;

    QString m_settingsFile;
    QString m_heldPath; // canonical
    QString m_name;
    QLocalServer *m_server = nullptr;
};
