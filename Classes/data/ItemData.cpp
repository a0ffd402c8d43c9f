/*
 * Defaulted constructor and destructor only; the record's fields are in the header.
 */
#include "data/ItemData.h"

ItemData::ItemData() = default;

ItemData::~ItemData() = default;
