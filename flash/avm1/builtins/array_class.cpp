// Array: element methods, sort with its flags, and sortOn.

#include "flash/avm1/builtins/builtins.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

// Gives the element vector of an array object, or null for anything else, so methods called on
// non-arrays can return early.
std::vector<Value>* elements_of(Value const& self)
{
    Object* object = self.as_object();
    auto* array = object ? object->array() : nullptr;
    return array ? &array->elements : nullptr;
}

// A relative index (negative counts from the end), clamped to 0..length.
std::size_t relative_index(double index, std::size_t length)
{
    // NaN counts as 0, and fractions are truncated toward zero. For length 5: -2 gives 3, -7 gives
    // 0, 9 gives 5, and 2.7 gives 2.
    if (std::isnan(index))
        return 0;
    index = std::trunc(index);
    if (index < 0)
        index = std::max(0.0, static_cast<double>(length) + index);
    return static_cast<std::size_t>(std::min(index, static_cast<double>(length)));
}

Result<Value> array_construct(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // Only a single whole number in 0..max_array_length sets a length. For example, Array(3) gives
    // three undefined elements, while Array(2.5) or Array(-1) gives a one-element array holding
    // that number.
    if (arguments.size() == 1 && arguments[0].is_number()) {
        double length = arguments[0].as_number();
        if (length >= 0 && length <= max_array_length && length == std::floor(length))
            return Value(machine.new_array(std::vector<Value>(static_cast<std::size_t>(length))));
    }
    // Used for both call and construct, so Array(...) and new Array(...) give the same result.
    return Value(machine.new_array(std::vector<Value>(arguments.begin(), arguments.end())));
}

Result<Value> array_push(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    if (!elements)
        return Value();
    // The limit is checked before inserting, so an overflowing push leaves the array unchanged.
    if (elements->size() + arguments.size() > max_array_length)
        return machine.limit_error("an array grew past its limit");
    machine.note_elements(arguments.size());
    elements->insert(elements->end(), arguments.begin(), arguments.end());
    // Returns the new length, as unshift does.
    return Value(static_cast<double>(elements->size()));
}

Result<Value> array_pop(Machine&, Value const& self, std::span<Value const>)
{
    auto* elements = elements_of(self);
    // An empty array or a non-array gives undefined.
    if (!elements || elements->empty())
        return Value();
    Value last = std::move(elements->back());
    elements->pop_back();
    return last;
}

Result<Value> array_shift(Machine&, Value const& self, std::span<Value const>)
{
    auto* elements = elements_of(self);
    if (!elements || elements->empty())
        return Value();
    Value first = std::move(elements->front());
    // Erasing the front moves every later element down one place.
    elements->erase(elements->begin());
    return first;
}

Result<Value> array_unshift(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    if (!elements)
        return Value();
    if (elements->size() + arguments.size() > max_array_length)
        return machine.limit_error("an array grew past its limit");
    machine.note_elements(arguments.size());
    elements->insert(elements->begin(), arguments.begin(), arguments.end());
    return Value(static_cast<double>(elements->size()));
}

// The limit is checked after each part, so building stops at the first part that makes the text
// too long.
Result<std::string> join(Machine& machine, std::vector<Value> const& elements, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i)
            text += separator;
        String part = TRY(machine.to_string(elements[i]));
        text += part.view();
        if (text.size() > max_string_length)
            return machine.limit_error("a script made a string that is too long");
    }
    // Reports the final text size to the machine after the whole join succeeds.
    machine.note_large_string(text.size());
    return text;
}

Result<Value> array_join(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    if (!elements)
        return Value();
    std::string separator = TRY(string_argument(machine, arguments, 0, ","));
    // A copy: toString of an element may change the array.
    std::vector<Value> copy = *elements;
    return Value(TRY(join(machine, copy, separator)));
}

Result<Value> array_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* elements = elements_of(self);
    // A non-array this gives the fixed text "[object Object]" without calling any script.
    if (!elements)
        return Value("[object Object]");
    std::vector<Value> copy = *elements;
    return Value(TRY(join(machine, copy, ",")));
}

Result<Value> array_concat(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    // A non-array this starts from an empty list.
    std::vector<Value> result = elements ? *elements : std::vector<Value> {};
    for (auto const& value : arguments) {
        // Array arguments are flattened one level by copying their elements, and other values are
        // appended as they are. For example, [1].concat([2,[3]], 4) gives 1, 2, [3], 4.
        if (auto* other = elements_of(value))
            result.insert(result.end(), other->begin(), other->end());
        else
            result.push_back(value);
        // The limit is checked after each argument, so the new array is never made when it would
        // be too long.
        if (result.size() > max_array_length)
            return machine.limit_error("an array grew past its limit");
    }
    return Value(machine.new_array(std::move(result)));
}

Result<Value> array_reverse(Machine&, Value const& self, std::span<Value const>)
{
    if (auto* elements = elements_of(self))
        std::reverse(elements->begin(), elements->end());
    // Returns this, even when it is not an array.
    return self;
}

Result<Value> array_slice(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    if (!elements)
        return Value();
    std::size_t length = elements->size();
    std::size_t start = relative_index(TRY(number_argument(machine, arguments, 0, 0)), length);
    // The end defaults to the length. For length 5, slice(-3, -1) gives start 2 and end 4, which
    // copies elements 2 and 3.
    std::size_t end = relative_index(TRY(number_argument(machine, arguments, 1, static_cast<double>(length))), length);
    std::vector<Value> result;
    // When start is at or past end, the result is an empty array.
    if (start < end)
        result.assign(elements->begin() + start, elements->begin() + end);
    return Value(machine.new_array(std::move(result)));
}

Result<Value> array_splice(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    // With no arguments, splice leaves the array alone and returns undefined.
    if (!elements || arguments.empty())
        return Value();
    std::size_t length = elements->size();
    std::size_t start = relative_index(TRY(machine.to_number(arguments[0])), length);
    // start is at most length, so length - start cannot wrap. The count defaults to everything
    // after start.
    double wanted = TRY(number_argument(machine, arguments, 1, static_cast<double>(length - start)));
    // A NaN or negative count removes nothing, and a large one is cut to what remains. For length
    // 5, splice(1, 10, "x") removes 4 and leaves [e0, "x"].
    std::size_t count = std::isnan(wanted) || wanted < 0 ? 0 : static_cast<std::size_t>(std::min(std::trunc(wanted), static_cast<double>(length - start)));
    auto inserted = arguments.size() > 2 ? arguments.subspan(2) : std::span<Value const>();
    if (length - count + inserted.size() > max_array_length)
        return machine.limit_error("an array grew past its limit");
    machine.note_elements(inserted.size());
    // The removed elements are copied before the erase and returned as a new array.
    std::vector<Value> removed(elements->begin() + start, elements->begin() + start + count);
    elements->erase(elements->begin() + start, elements->begin() + start + count);
    elements->insert(elements->begin() + start, inserted.begin(), inserted.end());
    return Value(machine.new_array(std::move(removed)));
}

// ---- Sorting ----

// Merge sort: stable, and safe with comparators that are not consistent (scripts write those).
template<typename Compare>
Result<void> merge_sort(std::vector<std::size_t>& order, Compare&& less_or_equal)
{
    // A bottom-up merge sort over indices. Runs of width 1, 2, 4 and so on are merged into buffer,
    // then swapped back each pass. For size 5 that is three passes, with widths 1, 2 and 4.
    std::vector<std::size_t> buffer(order.size());
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t left = 0; left < order.size(); left += 2 * width) {
            std::size_t middle = std::min(left + width, order.size());
            std::size_t right = std::min(left + 2 * width, order.size());
            std::size_t i = left, j = middle, k = left;
            while (i < middle && j < right) {
                // A tie takes from the left run, which keeps equal items in their original order.
                // Each step moves one index forward, whatever the comparator answers, so every
                // index lands exactly once.
                bool take_left = TRY(less_or_equal(order[i], order[j]));
                buffer[k++] = take_left ? order[i++] : order[j++];
            }
            while (i < middle)
                buffer[k++] = order[i++];
            while (j < right)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    return {};
}

// Compares two values by the sort flags: -1, 0 or 1.
Result<int> compare_by_flags(Machine& machine, Value const& a, Value const& b, int flags)
{
    // In numeric mode, NaN sorts after every number and two NaNs are equal. Both values are
    // converted before any comparison.
    if (flags & sort_flags::numeric) {
        double x = TRY(machine.to_number(a));
        double y = TRY(machine.to_number(b));
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    String x = TRY(machine.to_string(a));
    String y = TRY(machine.to_string(b));
    if (flags & sort_flags::case_insensitive) {
        // Lowercases only ASCII letters, then compares the bytes.
        std::string lx = ascii_lowercase(x.view());
        std::string ly = ascii_lowercase(y.view());
        return lx < ly ? -1 : (lx > ly ? 1 : 0);
    }
    // Compares UTF-16 code units, not locale order. For example, "B" sorts before "a" because 0x42
    // < 0x61.
    auto ux = utf8_to_utf16(x.view());
    auto uy = utf8_to_utf16(y.view());
    return ux < uy ? -1 : (ux > uy ? 1 : 0);
}

// Sorts the elements with a three-way comparison; applies DESCENDING, UNIQUESORT and
// RETURNINDEXEDARRAY. Answers what sort() returns.
template<typename Compare>
Result<Value> sort_elements(Machine& machine, Value const& self, std::vector<Value>& elements, int flags, Compare&& compare)
{
    std::vector<std::size_t> order(elements.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Set when any comparison the sort actually makes returns 0. Equal values that are never
    // compared directly do not set it.
    bool duplicate = false;
    TRY(merge_sort(order, [&](std::size_t x, std::size_t y) -> Result<bool> {
        int result = TRY(compare(elements[x], elements[y]));
        if (result == 0)
            duplicate = true;
        if (flags & sort_flags::descending)
            result = -result;
        return result <= 0;
    }));
    if ((flags & sort_flags::unique) && duplicate)
        return Value(0);
    // RETURNINDEXEDARRAY answers the original indices in sorted order and leaves elements
    // unchanged. For example, [30,10,20] sorted with NUMERIC gives [1,2,0].
    if (flags & sort_flags::return_indexed_array) {
        std::vector<Value> indices;
        for (auto index : order)
            indices.push_back(Value(static_cast<double>(index)));
        return Value(machine.new_array(std::move(indices)));
    }
    std::vector<Value> sorted;
    sorted.reserve(order.size());
    for (auto index : order)
        sorted.push_back(elements[index]);
    // Elements are changed only on the path that returns this, which the callers use to decide
    // whether to write back.
    elements = std::move(sorted);
    return self;
}

Result<Value> array_sort(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    if (!elements)
        return Value();
    Value comparator;
    int flags = 0;
    std::size_t next = 0;
    // A function as the first argument is the comparator, and the flags then come from the next
    // argument. For example, sort(Array.NUMERIC) gives flags 16 and no comparator.
    if (auto* function = argument(arguments, 0).as_object(); function && function->is_function()) {
        comparator = arguments[0];
        next = 1;
    }
    if (next < arguments.size())
        flags = TRY(machine.to_int32(arguments[next]));
    // The sort runs on a copy, because comparators and toString are script code that may change
    // the array while it is sorted.
    std::vector<Value> copy = *elements;
    Value result;
    if (comparator.is_object()) {
        result = TRY(sort_elements(machine, self, copy, flags, [&](Value const& a, Value const& b) -> Result<int> {
            Value pair[] = { a, b };
            // The comparator is called with undefined as this. Its result is reduced to a sign,
            // and NaN or 0 counts as equal.
            double answer = TRY(machine.to_number(TRY(machine.call(comparator, Value(), pair))));
            return answer > 0 ? 1 : (answer < 0 ? -1 : 0);
        }));
    } else {
        result = TRY(sort_elements(machine, self, copy, flags,
            [&](Value const& a, Value const& b) { return compare_by_flags(machine, a, b, flags); }));
    }
    // The copy is written back only when the result is this. The element vector is looked up again
    // because script ran during the sort.
    if (result.as_object() == self.as_object() && elements_of(self))
        *elements_of(self) = std::move(copy);
    return result;
}

Result<Value> array_sort_on(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* elements = elements_of(self);
    // With no field, sortOn returns this unchanged.
    if (!elements || arguments.empty())
        return self;
    std::vector<Name> fields;
    std::vector<int> field_flags;
    // Fields are one name or an array of names, read in order as primary, secondary and so on.
    if (auto* list = elements_of(arguments[0])) {
        for (auto const& field : *list)
            fields.push_back(TRY(machine.name_of(field)));
    } else {
        fields.push_back(TRY(machine.name_of(arguments[0])));
    }
    int flags = 0;
    // Flags are either an array with one entry per field or one number for every field.
    if (auto* list = elements_of(argument(arguments, 1))) {
        for (auto const& value : *list)
            field_flags.push_back(TRY(machine.to_int32(value)));
    } else if (arguments.size() > 1) {
        flags = TRY(machine.to_int32(arguments[1]));
    }
    // Fields without their own flags get the single flags number, which stays 0 when flags were
    // given as an array.
    field_flags.resize(fields.size(), flags);
    // The first field's flags decide UNIQUESORT and RETURNINDEXEDARRAY for the whole sort.
    // DESCENDING is removed there and applied per field below, so it is not applied twice.
    int whole_flags = field_flags.empty() ? flags : field_flags[0];
    std::vector<Value> copy = *elements;
    Value result = TRY(sort_elements(machine, self, copy, whole_flags & ~sort_flags::descending,
        [&](Value const& a, Value const& b) -> Result<int> {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                Value x = TRY(machine.get_member(a, fields[i]));
                Value y = TRY(machine.get_member(b, fields[i]));
                // Each field is compared by its own flags. For example, sortOn(["a","b"],
                // [Array.DESCENDING, Array.NUMERIC]) orders by a as text, descending, and breaks
                // ties by b as a number, ascending.
                int result = TRY(compare_by_flags(machine, x, y, field_flags[i]));
                if (field_flags[i] & sort_flags::descending)
                    result = -result;
                if (result != 0)
                    return result;
            }
            return 0;
        }));
    if (result.as_object() == self.as_object() && elements_of(self))
        *elements_of(self) = std::move(copy);
    return result;
}

}

void install_array_class(Machine& machine)
{
    // The prototype is itself an array object whose prototype is Object.prototype, so array
    // methods work on it.
    Object* prototype = machine.new_array();
    prototype->set_proto(machine.builtins().object_prototype);
    machine.builtins().array_prototype = prototype;
    auto classes = install_class(machine, "Array", array_construct, array_construct, prototype);
    machine.builtins().array_constructor = classes.constructor;
    using namespace sort_flags;
    // The sort constants are hidden and read-only properties of the Array constructor.
    std::uint16_t constant = property_flags::hidden | property_flags::read_only;
    machine.define(classes.constructor, "CASEINSENSITIVE", case_insensitive, constant);
    machine.define(classes.constructor, "DESCENDING", descending, constant);
    machine.define(classes.constructor, "UNIQUESORT", unique, constant);
    machine.define(classes.constructor, "RETURNINDEXEDARRAY", return_indexed_array, constant);
    machine.define(classes.constructor, "NUMERIC", numeric, constant);
    machine.define_method(prototype, "push", array_push);
    machine.define_method(prototype, "pop", array_pop);
    machine.define_method(prototype, "shift", array_shift);
    machine.define_method(prototype, "unshift", array_unshift);
    machine.define_method(prototype, "join", array_join);
    machine.define_method(prototype, "toString", array_to_string);
    machine.define_method(prototype, "concat", array_concat);
    machine.define_method(prototype, "reverse", array_reverse);
    machine.define_method(prototype, "slice", array_slice);
    machine.define_method(prototype, "splice", array_splice);
    machine.define_method(prototype, "sort", array_sort);
    machine.define_method(prototype, "sortOn", array_sort_on);
}

}
