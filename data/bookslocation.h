#pragma once
// Where the books are: the file Data/db.edb below the program folder (one
// seat), or a database on a PostgreSQL server (several seats on the same
// books). The server is named by Data/server.ini beside the database file
//
//   host=192.168.1.10
//   port=5432
//   database=jxc
//   user=jxc
//   password=…
//
// or on the command line, which wins over the file:
//
//   jxc --server postgresql://user[:password]@host[:port]/database
//
// Without either the program uses the file. An empty password leaves the
// password to the server's client library (PGPASSWORD, ~/.pgpass).
#include <QString>
#include <QStringList>

struct BooksLocation {
    bool server = false;
    QString file;        // the SQLite file (file books)
    QString host;        // server books: host name, address, or socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;

    static BooksLocation ofFile(const QString &file);
    // Reads a server address "postgresql://user[:password]@host[:port]/database".
    // Returns false with the reason in Chinese in *error.
    static bool fromUrl(const QString &url, BooksLocation *out, QString *error);
    // Reads the settings file. Returns false with the reason in *error.
    static bool fromIniFile(const QString &iniFile, BooksLocation *out, QString *error);

    // How messages name these books: the file, or "服务器 host:port 上的账套 database".
    QString place() const;
};

// The settings file of a program folder: AppPath + "Data/server.ini".
QString serverSettingsFile(const QString &appPath);

// The books the program opens, from its command line (arguments without the
// program name), the settings file, or else the database file of `appPath`.
// Returns false with the reason in *error when an address or the settings
// file cannot be read (the program then does not start).
bool chooseBooks(const QString &appPath, const QStringList &arguments, BooksLocation *out, QString *error);
