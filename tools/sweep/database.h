// A thin hold on SQLite: a database and prepared statements that finalize themselves, and
// errors as exceptions naming what failed.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace sweep {

// What failed (the file and the statement) and, apart, why in words: SQLite's message, with
// the system's reason for a failed read or write ("disk I/O error (File too large)").
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& what, std::string reason)
      : std::runtime_error(what), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

class Database {
 public:
  // Opens (creating) `path`; `read_only` opens an existing file for reading.
  explicit Database(const std::filesystem::path& path, bool read_only = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const std::string& sql);
  sqlite3* handle() const { return db_; }
  [[noreturn]] void fail(const std::string& what) const;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the parameters from 1 on; an empty optional binds NULL.
  Statement& bind(int i, int64_t v);
  Statement& bind(int i, double v);
  Statement& bind(int i, const std::string& v);
  Statement& bind_null(int i);
  // Runs a statement that returns no rows, and resets it for the next.
  void run();
  // Steps a query: true while there is a row.
  bool next();
  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;
  int columns() const;
  std::string column_name(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A quoted SQL identifier.
std::string quoted(const std::string& name);

}  // namespace sweep
