#pragma once
#include <string>
#include <vector>

#include "data/ServerRequest.h"

// The game server's ranking of presents for one hostess, as "/api/kyaba_getRanking.php" answers:
// the player's own number, rank and amount, and the ranking rows in display order. Every value
// travels as a string of decimal digits; the rows are optional.
struct KyabaRanking {
    struct Row {
        std::string uno;
        std::string name;
        std::string rank;
        std::string money;
    };
    std::string uno;
    std::string rank;
    std::string money;
    bool hasRows = false;
    std::vector<Row> rows;

    // The reply's body in exactly that shape; false, logging "parse error!!" when it does not
    // parse as JSON; false with "kyaba ranking => not in the ranking's shape" for anything else
    // (a member missing or of another type, a row that is not an object of four strings). Out is
    // left empty when it fails.
    static bool read(const ServerReply& reply, KyabaRanking& out);

    static bool readShape(const rapidjson::Value& doc, KyabaRanking& got);

    // The score upload's reply as its senders check it: false, with its log line, when nothing
    // came back, the server failed or is in maintenance; true once the message is logged.
    static bool scoreSent(const ServerReply& reply);

    // Whether the row is the player's own: its number and the reply's read as the same number.
    bool isOwn(const Row& row) const { return ServerJson::decimal(row.uno) == ServerJson::decimal(uno); }
};
