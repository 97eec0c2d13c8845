/*
 * Wraps SQLite so that each failure becomes a DatabaseError naming the file, the failing statement
 * and a reason. A Database opens its file when built and closes it when destroyed. A Statement is
 * prepared on a Database it holds by reference, so the Database must outlive every Statement made
 * on it. Failed opens, prepares, execs and steps all go through Database::fail, which reads the
 * connection's latest error.
 */
#include "tools/sweep/database.h"

#include <cstring>

namespace sweep {

Database::Database(const std::filesystem::path& path, bool read_only) : path_(path.string()) {
  const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot open");
}

Database::~Database() { sqlite3_close(db_); }

void Database::fail(const std::string& what) const {
  std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
  // A full disk is SQLite's own "database or disk is full"; other failed reads and writes
  // have only the system's reason to tell them apart.
  const int system = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  // The mask keeps the primary code of an extended one: SQLITE_IOERR_WRITE (SQLITE_IOERR | 3<<8)
  // masks to SQLITE_IOERR, so every kind of read or write failure gets the errno text added.
  if (db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == SQLITE_IOERR && system != 0)
    reason += std::string(" (") + std::strerror(system) + ")";
  throw DatabaseError(path_ + ": " + what + ": " + reason, reason);
}

void Database::exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

Statement::Statement(Database& db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) db.fail(sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int i, int64_t v) {
  sqlite3_bind_int64(stmt_, i, v);
  return *this;
}
Statement& Statement::bind(int i, double v) {
  sqlite3_bind_double(stmt_, i, v);
  return *this;
}
Statement& Statement::bind(int i, const std::string& v) {
  // The explicit length keeps embedded NUL bytes, and SQLITE_TRANSIENT has SQLite copy the bytes,
  // so `v` may go away right after binding.
  sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::bind_null(int i) {
  sqlite3_bind_null(stmt_, i);
  return *this;
}

void Statement::run() {
  const int rc = sqlite3_step(stmt_);
  // Resetting straight after the step lets the same statement run again with new bindings. The SQL
  // text is still there after a reset for the error message.
  sqlite3_reset(stmt_);
  if (rc != SQLITE_DONE) db_.fail(sqlite3_sql(stmt_));
}

bool Statement::next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) db_.fail(sqlite3_sql(stmt_));
  return false;
}

int64_t Statement::integer(int c) const { return sqlite3_column_int64(stmt_, c); }
double Statement::real(int c) const { return sqlite3_column_double(stmt_, c); }
std::string Statement::text(int c) const {
  const auto* p = sqlite3_column_text(stmt_, c);
  // A NULL column gives a null pointer, read here as an empty string, so only is_null tells NULL
  // from ''.
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(stmt_, c)))
           : std::string();
}
bool Statement::is_null(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
int Statement::columns() const { return sqlite3_column_count(stmt_); }
std::string Statement::column_name(int c) const { return sqlite3_column_name(stmt_, c); }

// Each embedded double quote is doubled, so a"b becomes "a""b".
std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace sweep
