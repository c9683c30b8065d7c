// The targets that build the shared precompiled headers need a source of their own.
