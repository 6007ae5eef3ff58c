#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh SQLite database built from the schema, with the settings and the
// program folder pointed into a temporary folder of its own.
class TestDatabase
{
public:
    // `withDemoData` also loads the demo rows.
    explicit TestDatabase(bool withDemoData = false);
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    QString file() const { return m_file; }

    // Runs SQLite statements directly, for fixtures; fails the test on error.
    bool exec(const QString &sql);
    // Opens DBConnection on this database, as the sign-in does.
    bool connect();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

QString sourcePath(const QString &relative);
