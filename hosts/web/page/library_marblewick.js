// JavaScript the page's program links in place of Emscripten's own.
mergeInto(LibraryManager.library, {
  // With Asyncify, Emscripten's fsync would sleep until the whole folder is
  // written to IndexedDB, unwinding the callers' stacks, which are not made
  // for it. The saves' folder is written to IndexedDB after every change
  // anyway (pre.js), so fsync has nothing to wait for.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    return 0;
  },
});
