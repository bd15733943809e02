/*
 * Wraps a SQLite prepared statement so that it is finalized when the object is destroyed. The
 * prepare result is kept, and callers check ok() before binding or stepping. Binds copy their
 * data, so the arguments need only live for the call. Step moves through the rows, and the column
 * getters copy each value out, turning SQL NULL into empty text or an empty blob.
 */
#pragma once
// A prepared statement that finalizes itself; binds and reads UTF-8 text and blobs.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::reg {

class Statement {
public:
    // SQL length -1 tells SQLite to read up to the NUL; on failure stmt_ may be NULL, which
    // sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Copying is deleted because two copies would finalize the same statement.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareResult() const { return rc_; }
    bool ok() const { return rc_ == SQLITE_OK; }

    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after Bind;
        // indexes start at 1.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t number) { sqlite3_bind_int64(stmt_, index, number); }
    void BindBlob(int index, const void* data, std::size_t size) {
        static const unsigned char kEmpty = 0;
        // An empty blob is bound through a real pointer so it stays a zero-length blob, since a
        // NULL pointer would bind SQL NULL.
        sqlite3_bind_blob64(stmt_, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }

    std::string Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The byte count is read after the text, so it measures the UTF-8 form; a NULL column
        // gives an empty string.
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    // A NULL column reads as 0.
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::vector<unsigned char> Blob(int column) const {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
        auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
        // A NULL column and an empty blob both yield an empty vector.
        return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

}  // namespace platform::reg
