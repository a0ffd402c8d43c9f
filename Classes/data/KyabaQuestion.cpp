/*
 * Defines the defaulted constructor and destructor; the header holds the fields.
 */
#include "data/KyabaQuestion.h"

KyabaQuestion::KyabaQuestion() = default;

KyabaQuestion::~KyabaQuestion() = default;
