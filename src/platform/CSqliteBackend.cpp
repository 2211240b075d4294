/*
 * Wraps one SQLite connection to an existing database file behind the CDbBackend interface. The
 * constructor opens the file, and Configure locks and checks it before any other call can run,
 * throwing CError with a message that names the file. A failed setup closes the handle, so a
 * throwing constructor leaves nothing open. Reads go through Query, which refuses statements that
 * would change data, and then either collect every row (Select) or hand each row to a visitor;
 * Execute and Insert run any statement. Begin, Commit and Rollback drive whole transactions, and
 * nested changes reuse one savepoint name, each SAVEPOINT opening a level that RELEASE or ROLLBACK
 * TO closes.
 */
#include "platform/CSqliteBackend.h"

#include "app/CError.h"
#include "platform/CDbStatement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Runs a statement whose rows (a pragma's answer) do not matter.
void RunPragma(sqlite3* db, const char* sql, const QString& path)
{
    char* error = nullptr;
    // sqlite3_exec hands back its own error text, freed below; when it gives none, the
    // connection's message is used instead.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const QString message = error ? QString::fromUtf8(error) : SqliteMessage(db);
    sqlite3_free(error);
    // Configure switches on extended result codes, so the low byte holds the primary code and
    // every BUSY or LOCKED variant lands in the same message.
    const int primary = rc & 0xff;
    // With a busy timeout of 0, another program's lock arrives here at once instead of after a
    // wait.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw CError(QString("CDbConnection::Connect - Baza danych \"%1\" jest używana przez "
                             "inny program")
                         .arg(path));
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw CError(QString("CDbConnection::Connect - Plik \"%1\" nie jest bazą danych albo "
                             "jest uszkodzony (%2)")
                         .arg(path, message));
    throw CError(
        QString("CDbConnection::Connect - Błąd bazy danych \"%1\": %2").arg(path, message));
}

} // namespace

CSqliteBackend::CSqliteBackend(const QString& path, EAccess access) : m_path(path)
{
    // A missing path or a folder is refused with its own message before SQLite sees it.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw CError(QString("CDbConnection::Connect - Brak pliku bazy danych \"%1\"").arg(path));
    const QByteArray name = QFile::encodeName(path);
    // The program reaches its databases from the GUI thread only: no lock
    // around every call (a history of a million rows makes ten million).
    const int mode = access == EAccess::Read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // Neither mode includes SQLITE_OPEN_CREATE, so SQLite opens only a file that already exists.
    const int rc = sqlite3_open_v2(name.constData(), &m_db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so the message is read from it
        // before it is closed.
        const QString message = SqliteMessage(m_db);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw CError(QString("CDbConnection::Connect - Nie można otworzyć bazy danych \"%1\": %2")
                         .arg(path, message));
    }
    // A constructor that throws never runs the destructor, so the handle is closed here before the
    // error goes on.
    try {
        Configure();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

CSqliteBackend::~CSqliteBackend()
{
    // sqlite3_close_v2 accepts a null handle, which is what a moved-out or failed open leaves.
    sqlite3_close_v2(m_db);
}

void CSqliteBackend::Configure()
{
    // Needed by RunPragma, which masks the extended codes back to their primary code.
    sqlite3_extended_result_codes(m_db, 1);
    // A held file answers at once; nobody waits for it.
    sqlite3_busy_timeout(m_db, 0);
    // The files may come from anywhere: a damaged or crafted file must not be
    // able to reach beyond plain reading and writing of its own tables.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Schema items that come with the file get no trust, triggers stay enabled, and extension
    // loading stays off.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Page cells are checked as they are read, so damage shows as a CORRUPT error, which RunPragma
    // reports as a damaged file.
    RunPragma(m_db, "PRAGMA cell_size_check=ON", m_path);
    // Set before anything is read: only then is the first lock taken held until the connection
    // closes.
    RunPragma(m_db, "PRAGMA locking_mode=EXCLUSIVE", m_path);
    // Reading the journal mode reads the file's header: a file that is not a
    // database, or one held by another program, fails here.
    RunPragma(m_db, "PRAGMA journal_mode=DELETE", m_path);
    RunPragma(m_db, "PRAGMA synchronous=FULL", m_path);
    // True for EAccess::Read and for a file SQLite could open only read-only; no write lock is
    // attempted then.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        // A write-protected file: the shared lock kept by exclusive mode after
        // the first read still keeps writers out.
        RunPragma(m_db, "SELECT count(*) FROM sqlite_schema", m_path);
        return;
    }
    // In exclusive mode the write lock taken here is kept until disconnecting.
    RunPragma(m_db, "BEGIN EXCLUSIVE", m_path);
    RunPragma(m_db, "COMMIT", m_path);
    // Reading the schema makes a file with a damaged schema fail now rather than on the first
    // query.
    RunPragma(m_db, "SELECT count(*) FROM sqlite_schema", m_path);
}

std::unique_ptr<CDbStatement> CSqliteBackend::Query(const QString& sql, const QVariantList& params,
                                                    const QString& where)
{
    auto statement = std::make_unique<CDbStatement>(m_db, sql, where);
    // IsReadOnly is asked before binding, so a changing statement is refused before any of its
    // values are bound.
    if (!statement->IsReadOnly())
        throw CError(where + " - Polecenie SQL nie jest zapytaniem");
    statement->Bind(params);
    return statement;
}

SDbRows CSqliteBackend::Select(const QString& sql, const QVariantList& params, const QString& where)
{
    const auto query = Query(sql, params, where);
    CDbStatement& statement = *query;
    SDbRows result;
    // Column names, tables and origins are taken once, before stepping; an expression column has
    // an empty table and gets an empty origin without asking for one.
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        result.names << statement.ColumnName(i);
        result.tables << statement.ColumnTable(i);
        result.origins << (result.tables.last().isEmpty() ? QString() : statement.ColumnOrigin(i));
    }
    // Every row is held in memory; SelectEach keeps only one row at a time.
    while (statement.Step()) {
        QVariantList row;
        row.reserve(statement.ColumnCount());
        for (int i = 0; i < statement.ColumnCount(); ++i)
            row << statement.Column(i);
        result.rows.push_back(std::move(row));
    }
    return result;
}

void CSqliteBackend::SelectEach(const QString& sql, const QVariantList& params,
                                const RowVisitor& visit, const QString& where)
{
    const auto query = Query(sql, params, where);
    CDbStatement& statement = *query;
    // One list is reused for every row: the visitor sees it overwritten on the next step and must
    // copy what it keeps.
    QVariantList row(statement.ColumnCount());
    while (statement.Step()) {
        for (int i = 0; i < statement.ColumnCount(); ++i)
            row[i] = statement.Column(i);
        visit(row);
    }
}

void CSqliteBackend::SelectEachInteger(const QString& sql, const QVariantList& params,
                                       const IntegerRowVisitor& visit, const QString& where)
{
    const auto query = Query(sql, params, where);
    CDbStatement& statement = *query;
    std::vector<qint64> row(std::size_t(statement.ColumnCount()));
    while (statement.Step()) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = statement.Integer(int(i));
        // The pointer addresses ColumnCount values and is valid only during that call.
        visit(row.data());
    }
}

void CSqliteBackend::Execute(const QString& sql, const QVariantList& params, const QString& where)
{
    // Unlike Query, any statement is accepted here, including ones that change data or the schema.
    CDbStatement statement(m_db, sql, where);
    statement.Bind(params);
    statement.Run();
}

qint64 CSqliteBackend::Insert(const QString& table, const QString& /*key*/,
                              const QStringList& columns, const QVariantList& values,
                              const QString& where)
{
    QStringList quoted;
    QStringList marks;
    for (const QString& column : columns) {
        quoted << Quote(column);
        marks << "?";
    }
    // For table Visits and columns {"a","b"} this gives INSERT INTO "Visits" ("a", "b") VALUES (?,
    // ?); values are bound by position, so they must match the columns in order and count.
    const QString sql = columns.isEmpty()
                            ? "INSERT INTO " + Quote(table) + " DEFAULT VALUES"
                            : "INSERT INTO " + Quote(table) + " (" + quoted.join(", ") +
                                  ") VALUES (" + marks.join(", ") + ")";
    Execute(sql, values, where);
    // The integer primary key of a table is its row id.
    return sqlite3_last_insert_rowid(m_db);
}

QString CSqliteBackend::Quote(const QString& identifier) const
{
    QString text = identifier;
    // Doubling every quote keeps the name one identifier: my"t becomes "my""t".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString CSqliteBackend::RowKey(const QString& table, bool anyRow, const QString& where)
{
    // The hidden rowid identifies any row of an ordinary table, whatever its declared key.
    if (anyRow)
        return QStringLiteral("rowid");
    CDbStatement info(m_db, "SELECT name, type, pk FROM pragma_table_info(?)", where);
    info.Bind({table});
    QString keyName;
    int keyColumns = 0;
    while (info.Step()) {
        // pk is 0 for a column outside the primary key and its position in the key otherwise, so
        // each key column is counted once.
        if (info.Column(2).toInt() > 0) {
            ++keyColumns;
            if (info.Column(1).toString().compare("INTEGER", Qt::CaseInsensitive) == 0)
                keyName = info.Column(0).toString();
        }
    }
    // A single column declared INTEGER gives its name; a composite key, or one key column of
    // another declared type such as int or TEXT, gives an empty string.
    return keyColumns == 1 ? keyName : QString();
}

void CSqliteBackend::CheckWhole()
{
    QString answer;
    // A failure to prepare or step the check becomes its answer, so damage found either way throws
    // the same error below.
    try {
        CDbStatement check(m_db, QStringLiteral("PRAGMA quick_check"), "CDbConnection::CheckWhole");
        // The first row is "ok" for a whole file, else the first problem found.
        if (check.Step())
            answer = check.Column(0).toString();
    } catch (const CError& error) {
        answer = error.Message();
    }
    // No row at all leaves the answer empty, which is also treated as damage.
    if (answer != QLatin1String("ok"))
        throw CError(QString("CDbConnection::CheckWhole - Plik \"%1\" jest uszkodzony: %2")
                         .arg(m_path, answer));
}

void CSqliteBackend::Begin()
{
    // IMMEDIATE takes the write lock when the transaction begins, not at its first write.
    Execute("BEGIN IMMEDIATE", {}, "CDbConnection::BeginTransaction");
}

void CSqliteBackend::Commit()
{
    Execute("COMMIT", {}, "CDbConnection::Commit");
}

void CSqliteBackend::Rollback()
{
    // SQLite refuses ROLLBACK with no open transaction, so it is skipped then, and a second
    // Rollback does nothing.
    if (InTransaction())
        Execute("ROLLBACK", {}, "CDbConnection::Rollback");
}

bool CSqliteBackend::InTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

bool CSqliteBackend::BeginChange(const QString& where)
{
    // Read before the savepoint, because a SAVEPOINT outside a transaction opens one.
    const bool outermost = !InTransaction();
    CDbStatement(m_db, "SAVEPOINT loquena_post", where).Run();
    return outermost;
}

void CSqliteBackend::EndChange(bool /*outermost*/, const QString& where)
{
    // Releasing the outermost savepoint commits the transaction it opened.
    CDbStatement(m_db, "RELEASE loquena_post", where).Run();
}

void CSqliteBackend::AbortChange(bool outermost) noexcept
{
    if (outermost) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE follows to
        // close that level.
        sqlite3_exec(m_db, "ROLLBACK TO loquena_post", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE loquena_post", nullptr, nullptr, nullptr);
    }
}
