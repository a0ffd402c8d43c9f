/*
 * Runs short SQL jobs against the user database and writes key-value settings. Each SQL helper
 * opens a connection, prepares a statement, binds its parameters in order and steps it;
 * destructors finalize and close on return. replaceRow and writeTogether put their writes into one
 * transaction. A connection or statement that could not be opened or prepared turns the later
 * calls into no-ops, so the read helpers fall back to their default.
 */
#include "data/SaveStore.h"

#include "engine/platform/UserDefault.h"

namespace SaveStore {

void bindAll(SqliteStatement& st, Binds binds) {
    // SQLite numbers parameters from 1, while result columns start at 0.
    int position = 1;
    for (const Bind& b : binds) {
        if (b.isInt)
            st.bindInt(position, b.i);
        else
            st.bindText(position, b.s);
        ++position;
    }
}

int readInt(const char* sql, Binds binds, int column, int defaultValue) {
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    // An empty result, a statement that does not prepare and a failed open all end with this
    // default.
    int value = defaultValue;
    while (st.stepRow()) value = st.columnInt(column);
    return value;
}

std::string readText(const char* sql, Binds binds, int column) {
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    std::string value;
    while (st.stepRow()) value = st.columnText(column);
    return value;
}

bool write(const char* sql, Binds binds) {
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    return st.stepWrite();
}

void replaceRow(const char* deleteSql, Binds deleteBinds, const char* insertSql, Binds insertBinds) {
    Conn db(kUserDb);
    if (!db.ok()) return;
    if (!db.begin()) return;
    {
        // The inner block finalizes the delete before the transaction ends.
        SqliteStatement del(db, deleteSql);
        bindAll(del, deleteBinds);
        del.stepWrite();
    }
    bool inserted = true;
    if (insertSql) {
        SqliteStatement ins(db, insertSql);
        bindAll(ins, insertBinds);
        inserted = ins.stepWrite();
    }
    if (inserted)
        db.commit();
    else
        db.rollback();
}

bool writeTogether(const std::vector<Statement>& statements) {
    Conn db(kUserDb);
    if (!db.ok() || !db.begin()) return false;
    bool ok = true;
    for (const Statement& s : statements) {
        // Each statement is finalized before the next one starts, and before the commit or
        // rollback.
        SqliteStatement st(db, s.sql);
        int position = 1;
        for (const Bind& b : s.binds) {
            if (b.isInt)
                st.bindInt(position++, b.i);
            else
                st.bindText(position++, b.s);
        }
        if (!st.stepWrite()) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    // A commit that fails has already rolled back by the time it returns false.
    return db.commit();
}

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

void setBoolKey(const char* key, bool value) {
    settings()->setBoolForKey(key, value);
    settings()->flush();
}

void setIntKey(const char* key, int value) {
    settings()->setIntegerForKey(key, value);
    settings()->flush();
}

void setStringKey(const char* key, const std::string& value) {
    settings()->setStringForKey(key, value);
    settings()->flush();
}

}  // namespace SaveStore
