/*
 * Gives the interpreter one ready-made Name for each identifier it checks by itself, so code such
 * as Machine::find_member or Machine::get_variable can compare a looked-up name's key with a
 * stored key and never intern a string on that path.
 */
#pragma once
// Names the interpreter itself looks for, interned once.

#include "flash/avm1/atom_table.h"

namespace flash::avm1 {

// One Names is built from an AtomTable, and its Name fields are compared by key against incoming
// names.
struct Names {
    // Each field is interned through AtomTable::builtin when the struct is built, so the table
    // must outlive this object.
    explicit Names(AtomTable& atoms)
        : length(atoms.builtin("length"))
        , prototype(atoms.builtin("prototype"))
        , constructor(atoms.builtin("constructor"))
        , super_constructor(atoms.builtin("__constructor__"))
        , proto(atoms.builtin("__proto__"))
        , to_string(atoms.builtin("toString"))
        , value_of(atoms.builtin("valueOf"))
        , this_(atoms.builtin("this"))
        , arguments(atoms.builtin("arguments"))
        , callee(atoms.builtin("callee"))
        , caller(atoms.builtin("caller"))
        , super_(atoms.builtin("super"))
        , root(atoms.builtin("_root"))
        , parent(atoms.builtin("_parent"))
        , global(atoms.builtin("_global"))
        , listeners(atoms.builtin("_listeners"))
        , empty(atoms.builtin(""))
    {
    }

    Name length;
    Name prototype;
    Name constructor;
    Name super_constructor;
    // Property lookup and assignment compare against this key to treat "__proto__" as the
    // prototype link when no own property of that name is stored.
    Name proto;
    Name to_string;
    Name value_of;
    // This field and super_ carry a trailing underscore because this and super are C++ keywords.
    Name this_;
    Name arguments;
    Name callee;
    Name caller;
    Name super_;
    Name root;
    Name parent;
    Name global;
    Name listeners;
    Name empty;
};

}
