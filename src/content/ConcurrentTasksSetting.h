#pragma once

// The global setting "NumberOfConcurrentTasks": how many files are hashed at
// once; 6 when there are no global settings or the value is not positive.
int concurrentTasksSetting();
