// Host of the tests' precompiled headers.
