#pragma once
#include <utility>

// One field of a master-data record: a value-initialised member with a virtual const getter
// and a virtual setter, declared together so that member order and accessor order both follow
// the record's field order. Getters return copies; setters store the value as given.
#define MASTER_FIELD(Type, Name)                                  \
public:                                                           \
    virtual Type get##Name() const { return m##Name; }            \
    virtual void set##Name(Type value) { m##Name = std::move(value); } \
                                                                  \
private:                                                          \
    Type m##Name{};                                               \
                                                                  \
public:
