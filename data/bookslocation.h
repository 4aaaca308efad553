#pragma once
// Where the books are: the file Data/db.edb in the books' folder (one
// seat), or a database on a PostgreSQL server (several seats on the same
// books). The server is named by Data/server.ini beside the database file
//
//   host=192.168.1.10
//   port=5432
//   database=jxc
//   user=jxc
//   password=…
//   sslmode=verify-full          (optional: disable allow prefer require verify-ca verify-full)
//   sslrootcert=server.crt       (optional: the server's certificate, beside server.ini)
//
// or on the command line, which wins over the file:
//
//   jxc --server postgresql://user[:password]@host[:port]/database[?sslmode=…&sslrootcert=…]
//
// Without either the program uses the file. An empty password leaves the
// password to the server's client library (PGPASSWORD, ~/.pgpass). A password
// on the command line shows in the machine's process list: it belongs in the
// settings file (readable by its owner alone, chmod 600) or in ~/.pgpass.
//
// The settings file is read as it is written: "key = value" lines, the keys
// at the top or under [server], a line whose first non-blank character is #
// or ; a comment, the value everything after the first '=' without the blanks
// around it (a password may hold ; # \ " and spaces). UTF-8, at most 64 KB.
//
// Over the network the books travel encrypted: a server that is neither a
// socket folder nor this machine is reached with sslmode=require unless the
// settings say otherwise (sslmode=disable for a plain connection).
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
    QString sslmode;     // as written (lower case), empty: see effectiveSslMode()
    QString sslrootcert; // a file; empty: the client library's default

    static BooksLocation ofFile(const QString &file);
    // Reads a server address "postgresql://user[:password]@host[:port]/database".
    // Returns false with the reason in Chinese in *error.
    static bool fromUrl(const QString &url, BooksLocation *out, QString *error);
    // Reads the settings file. Returns false with the reason in *error.
    static bool fromIniFile(const QString &iniFile, BooksLocation *out, QString *error);

    // How messages name these books: the file, or "服务器 host:port 上的账套 database".
    QString place() const;

    // Whether `host` is reached over the network: not the default socket
    // folder (empty), not a socket folder ('/…'), not this machine.
    static bool isNetworkHost(const QString &host);
    // The sslmode the connection asks for: the one written, else "require"
    // for a network host, else empty (the client library's default).
    QString effectiveSslMode() const;
};

// The largest settings file read (a bigger one is refused).
inline constexpr qint64 MaxSettingsFileBytes = 64 * 1024;

// The connect options of a server connection to `where` (the driver's
// ';'-separated list; every value quoted for the client library).
QString serverConnectOptions(const BooksLocation &where, const QString &applicationName);

// The settings file of a books' folder: AppPath + "Data/server.ini".
QString serverSettingsFile(const QString &appPath);

// Whether the settings file `iniFile` holds a password and other users of
// the machine may read it (its group or others read bit is set). False when
// there is no such file or it cannot be read as settings.
bool settingsPasswordExposed(const QString &iniFile);

// The books the program opens, from its command line (arguments without the
// program name), the settings file, or else the database file of `appPath`.
// Returns false with the reason in *error when an address or the settings
// file cannot be read (the program then does not start).
bool chooseBooks(const QString &appPath, const QStringList &arguments, BooksLocation *out, QString *error);
