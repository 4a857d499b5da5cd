#include "engine/core/ref.h"

std::uint32_t HandleTable::acquire(Object* object) {
    auto& s = slots();
    auto& f = freeList();
    if (!f.empty()) {
        std::uint32_t index = f.back();
        f.pop_back();
        s[index].object = object;
        return index;
    }
    s.push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(s.size() - 1);
}

void HandleTable::release(std::uint32_t index) {
    auto& s = slots();
    s[index].object = nullptr;
    // A new generation makes every outstanding Ref to the old object read as absent.
    if (++s[index].generation == 0) {
        s[index].generation = 1;
    }
    freeList().push_back(index);
}
