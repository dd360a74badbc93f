#pragma once
// The hole's tuning that the remote configuration changes.
struct HoleRemoteValues {
    // Extra seconds added to every hole round; the remote "increatement_hole_time".
    static inline int remoteIncreatemenTime = 5;
};
