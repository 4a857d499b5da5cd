#pragma once
// Weak, checkable handles to engine objects: a slot index plus a generation, so "is it still alive?" is a
// cheap test that stays safe after the object is gone.

#include <cassert>
#include <cstdint>
#include <vector>

class Object;

class HandleTable {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

    static std::uint32_t acquire(Object* object);
    static void release(std::uint32_t index);
    static Object* lookup(std::uint32_t index, std::uint32_t generation) {
        const auto& s = slots();
        if (index >= s.size() || s[index].generation != generation) {
            return nullptr;
        }
        return s[index].object;
    }
    static std::uint32_t generationOf(std::uint32_t index) { return slots()[index].generation; }

private:
    // Read on every Ref access: a plain inline variable, not a function-local static behind a guard.
    static std::vector<Slot>& slots() { return slots_; }
    static std::vector<std::uint32_t>& freeList() { return freeList_; }
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> freeList_;
};

// Base of everything a Ref can point at (game objects and components).
class Object {
public:
    Object() : handleIndex_(HandleTable::acquire(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (handleIndex_ != kNoHandle) {
            HandleTable::release(handleIndex_);
        }
    }

    std::uint32_t handleIndex() const { return handleIndex_; }
    std::uint32_t handleGeneration() const { return HandleTable::generationOf(handleIndex_); }

protected:
    static constexpr std::uint32_t kNoHandle = 0xffffffffu;
    // For objects whose handle is another's (a transform shares its game object's): no slot of their own.
    struct SharedHandle {};
    explicit Object(SharedHandle) : handleIndex_(kNoHandle) {}

private:
    std::uint32_t handleIndex_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, fields are assigned from raw pointers
        if (object) {
            index_ = object->handleIndex();
            generation_ = object->handleGeneration();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        return static_cast<T*>(static_cast<Object*>(HandleTable::lookup(index_, generation_)));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced a Ref whose object no longer exists; test it for presence first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    void reset() { generation_ = 0; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 = empty
};
