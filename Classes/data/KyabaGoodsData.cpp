/*
 * Just defaulted construction and destruction; the fields are declared in the header.
 */
#include "data/KyabaGoodsData.h"

KyabaGoodsData::KyabaGoodsData() = default;

KyabaGoodsData::~KyabaGoodsData() = default;
