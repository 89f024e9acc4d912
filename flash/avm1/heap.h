#pragma once
// Heap: owns every script object and scope of one interpreter. Collection is mark-and-sweep:
// the interpreter marks its roots through a Tracer, the heap frees what stayed unmarked.
// Cycles (prototypes, closures, parent links) need no care.

#include "flash/avm1/value.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace flash::avm1 {

class Tracer;

class Cell {
public:
    virtual ~Cell() = default;
    virtual void visit_references(Tracer&) = 0;
    // About how many bytes the cell holds, itself and what it owns.
    virtual std::size_t weight() const { return 64; }
    bool is_marked() const { return m_marked; }

private:
    friend class Heap;
    friend class Tracer;
    bool m_marked { false };
};

class Tracer {
public:
    void mark(Cell* cell)
    {
        if (cell && !cell->m_marked) {
            cell->m_marked = true;
            m_pending.push_back(cell);
        }
    }
    void mark(Value const& value);
    // Visits the references of everything marked so far, until nothing new turns up.
    void drain();

private:
    std::vector<Cell*> m_pending;
};

class Heap {
public:
    Heap() = default;
    ~Heap();
    Heap(Heap const&) = delete;
    Heap& operator=(Heap const&) = delete;

    template<typename T, typename... Args>
    T* allocate(Args&&... args)
    {
        auto* cell = new T(std::forward<Args>(args)...);
        m_cells.push_back(cell);
        ++m_allocated_since_collection;
        m_weight_since_collection += cell_weight;
        return cell;
    }

    std::size_t size() const { return m_cells.size(); }
    std::size_t allocated_since_collection() const { return m_allocated_since_collection; }
    // Bytes of the heap as of the last collection plus what was made since (an estimate).
    std::size_t weight() const { return m_live_weight + m_weight_since_collection; }
    // Storage that grew outside allocate (array elements).
    void add_weight(std::size_t bytes) { m_weight_since_collection += bytes; }

    // Frees every cell the tracer did not mark, and clears the marks of the others.
    void sweep();
    // Frees everything (rewind).
    void clear();

private:
    static constexpr std::size_t cell_weight = 128;

    std::vector<Cell*> m_cells;
    std::size_t m_allocated_since_collection { 0 };
    std::size_t m_live_weight { 0 };
    std::size_t m_weight_since_collection { 0 };
};

}
