#pragma once
#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <string_view>

// A prepared statement that finalises itself; empty when there is no database or the SQL fails.
class SqlStatement {
  public:
    SqlStatement(sqlite3* db, const char* sql) : db(db) {
        if (db)
            prepared = sqlite3_prepare_v2(db, sql, -1, &handle, nullptr);
    }
    ~SqlStatement() { sqlite3_finalize(handle); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    SqlStatement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(handle, index, text.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    // Bytes that may hold zeros (a replay), kept as they are.
    SqlStatement& BindBytes(int index, std::string_view bytes) {
        sqlite3_bind_blob(handle, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqlStatement& Bind(int index, double value) {
        sqlite3_bind_double(handle, index, value);
        return *this;
    }
    SqlStatement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(handle, index, value);
        return *this;
    }
    bool Row() { return Step() == SQLITE_ROW; }
    bool Done() { return Step() == SQLITE_DONE; }
    // The last step's result, or the preparing's when that failed.
    int Code() const { return handle ? code : prepared; }
    // The last step neither gave a row nor ended: the database failed; empty when it did not.
    std::string Failure() const {
        return code == SQLITE_ROW || code == SQLITE_DONE || code == SQLITE_OK ? "" : sqlite3_errmsg(db);
    }
    std::string Text(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
        return text ? text : "";
    }
    std::string Bytes(int column) const {
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(handle, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(handle, column))) : "";
    }
    bool IsInteger(int column) const { return sqlite3_column_type(handle, column) == SQLITE_INTEGER; }
    int64_t Integer(int column) const { return sqlite3_column_int64(handle, column); }
    double Real(int column) const { return sqlite3_column_double(handle, column); }

  private:
    int Step() { return code = sqlite3_step(handle); }

    sqlite3* db;
    sqlite3_stmt* handle = nullptr;
    int prepared = SQLITE_OK;
    int code = SQLITE_OK;
};
