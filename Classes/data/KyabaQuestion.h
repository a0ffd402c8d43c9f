#pragma once
#include <string>
#include <vector>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one quiz question of a hostess; GirlsNo is the hostess asked for.
// Created value-initialised; the reader that fills it hands it over with one reference.
class KyabaQuestion : public engine::Ref {
public:
    KyabaQuestion();
    ~KyabaQuestion() override;

    MASTER_FIELD(int, GirlsNo)
    MASTER_FIELD(std::string, Question)
    MASTER_FIELD(std::vector<std::string>, Select)
    MASTER_FIELD(int, AnswerNo)
    MASTER_FIELD(std::string, ValidMessage)
    MASTER_FIELD(std::string, InvalidMessage)
};
