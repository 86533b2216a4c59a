// One include, named by the build (FLOWTALLY_INCLUDED): it compiles only in a
// layer that may see that header.
#include FLOWTALLY_INCLUDED
