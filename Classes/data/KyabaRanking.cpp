/*
 * Turns a server reply into a ranking, and separately judges the reply to a sent score. read
 * parses the JSON, lets readShape fill a local object and moves that to the caller only when
 * everything fits, so a failed read leaves a freshly reset ranking.
 */
#include "data/KyabaRanking.h"

#include "engine/base/Log.h"

namespace {

// Stops at the first field that fails, leaving the row partly filled; readShape drops it then.
bool readRow(const rapidjson::Value& value, KyabaRanking::Row& row) {
    return value.IsObject() && ServerJson::readString(value, "uno", row.uno) &&
           ServerJson::readString(value, "name", row.name) && ServerJson::readString(value, "rank", row.rank) &&
           ServerJson::readString(value, "money", row.money);
}

}  // namespace

bool KyabaRanking::read(const ServerReply& reply, KyabaRanking& out) {
    out = KyabaRanking();
    rapidjson::Document doc;
    if (!reply.parse(doc)) return false;
    KyabaRanking got;
    if (!readShape(doc, got)) {
        engine::log("kyaba ranking => not in the ranking's shape");
        return false;
    }
    out = std::move(got);
    return true;
}

bool KyabaRanking::readShape(const rapidjson::Value& doc, KyabaRanking& got) {
    if (!doc.IsObject()) return false;
    if (!ServerJson::readString(doc, "uno", got.uno) || !ServerJson::readString(doc, "rank", got.rank) ||
        !ServerJson::readString(doc, "money", got.money))
        return false;
    if (const rapidjson::Value* rows = ServerJson::member(doc, "ranking_data")) {
        if (!rows->IsArray()) return false;
        // Set even for an empty array, which tells an empty list from a reply without one.
        got.hasRows = true;
        for (const rapidjson::Value& value : rows->GetArray()) {
            Row row;
            // One bad row rejects the whole ranking, so no partial list gets out.
            if (!readRow(value, row)) return false;
            got.rows.push_back(std::move(row));
        }
    }
    return true;
}

bool KyabaRanking::scoreSent(const ServerReply& reply) {
    // Without a response this returns before logging anything or testing for failure and
    // maintenance.
    if (!reply.hasResponse) return false;
    reply.logCompleted(false);
    if (reply.failed()) {
        engine::log("send kyaba score ret=> server error");
        return false;
    }
    if (reply.isMaintenance()) {
        engine::log("send kyaba score ret=> server maintenance");
        return false;
    }
    reply.logMessage();
    return true;
}
