#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "data/SqliteStatement.h"

namespace engine {
class UserDefault;
}

// The statement helpers the parts of Util share for "app.db" and the engine's key store. Every
// call opens its own connection and closes it again.
namespace SaveStore {

// One positional parameter of a statement.
struct Bind {
    Bind(int v) : isInt(true), i(v) {}                  // NOLINT: implicit by design
    Bind(const std::string& v) : isInt(false), s(v) {}  // NOLINT
    Bind(const char* v) : isInt(false), s(v) {}         // NOLINT
    bool isInt;
    int i = 0;
    std::string s;
};
using Binds = std::initializer_list<Bind>;

using Conn = SqliteConnection;
constexpr Conn::Target kUserDb = Conn::Target::UserDb;

void bindAll(SqliteStatement& st, Binds binds);

// The last row's integer column, or the default.
int readInt(const char* sql, Binds binds, int column, int defaultValue);
// The last row's text column, or "".
std::string readText(const char* sql, Binds binds, int column);
// One write statement; true when its step ended in done or row.
bool write(const char* sql, Binds binds);
// A delete followed by an insert, on one connection and inside one transaction: an insert that
// fails takes the delete back with it, so the row is never lost. A failed delete does not stop
// the insert (the newer row is the one read). Without an insert (null) only the delete runs.
void replaceRow(const char* deleteSql, Binds deleteBinds, const char* insertSql, Binds insertBinds);

// One statement of a group written together.
struct Statement {
    const char* sql;
    std::vector<Bind> binds;
};
// The statements on one connection inside one transaction: all of them are stored or none, so
// one player action never lands half in the save data. False (and rolled back) when any fails.
bool writeTogether(const std::vector<Statement>& statements);

// The engine's key store, written through at once.
engine::UserDefault* settings();
void setBoolKey(const char* key, bool value);
void setIntKey(const char* key, int value);
void setStringKey(const char* key, const std::string& value);

}  // namespace SaveStore
