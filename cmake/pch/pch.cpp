// Defines one zero-initialised global int, so this translation unit always holds a symbol.
int quintell_pch_anchor = 0;
