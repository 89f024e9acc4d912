/*
 * Tracer and Heap do mark-and-sweep: mark queues unmarked cells, drain visits them until nothing
 * new turns up, then sweep frees unmarked cells.
 */
#include "flash/avm1/heap.h"

#include "flash/avm1/object.h"

namespace flash::avm1 {

void Tracer::mark(Value const& value)
{
    if (auto* object = value.as_object())
        mark(object);
}

void Tracer::drain()
{
    while (!m_pending.empty()) {
        Cell* cell = m_pending.back();
        m_pending.pop_back();
        cell->visit_references(*this);
    }
}

Heap::~Heap()
{
    clear();
}

void Heap::sweep()
{
    std::size_t kept = 0;
    m_live_weight = 0;
    // Compacts m_cells in place in survivor order, clearing marks for the next collection and
    // summing live weight.
    for (auto* cell : m_cells) {
        if (cell->m_marked) {
            cell->m_marked = false;
            m_live_weight += cell->weight();
            m_cells[kept++] = cell;
        } else {
            delete cell;
        }
    }
    m_cells.resize(kept);
    m_allocated_since_collection = 0;
    m_weight_since_collection = 0;
}

void Heap::clear()
{
    for (auto* cell : m_cells)
        delete cell;
    m_cells.clear();
    m_allocated_since_collection = 0;
    m_live_weight = 0;
    m_weight_since_collection = 0;
}

}
