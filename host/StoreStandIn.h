#pragma once

// The runner's stand-in for the store on the Java side: every purchase request is answered with
// a success for its product, from a thread of its own, through the same engine-thread hand-over
// as the exported callback, so gold wings can be bought on the host.
void installStoreStandIn();
