/*
 * Holds just the defaulted constructor and destructor; the header declares the fields.
 */
#include "data/KyabaData.h"

KyabaData::KyabaData() = default;

KyabaData::~KyabaData() = default;
