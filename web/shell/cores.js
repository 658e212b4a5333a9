// The processors the program is told of (std::thread::hardware_concurrency, through sysconf): at
// most kMostCores, however many the machine has. The page makes its helper threads before the
// program starts (web/CMakeLists.txt sizes that pool for this many), and a thread asked for beyond
// the pool could start only once the main thread gives way, which a picture decode the frame
// waits for never does.
mergeInto(LibraryManager.library, {
  emscripten_num_logical_cores: function () {
    var kMostCores = 4;
    var cores = (typeof navigator === "object" && navigator.hardwareConcurrency) || 1;
    return Math.max(1, Math.min(cores, kMostCores));
  },
});
