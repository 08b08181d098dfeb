// engine library: the shared object that carries every engine module.
// The modules are linked in whole; the exported entry points live in api/.
