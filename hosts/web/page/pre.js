// Runs inside the game's module before main: puts the game's files in place
// (/assets, from the bundles the page downloaded), mounts the saves' folder
// (/saves) on IndexedDB and loads it, and writes it back after every change
// of a file in it (a completed save renames its file into place), unless this
// tab plays without saving (another tab holds the saves).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const page = Module.marblewickPage;
  page.fs = FS; // for the files that come after the start
  FS.mkdir('/assets');
  page.unpack(FS, page.takeHomeBundle());

  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('marblewick-saves');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('marblewick: the saves could not be read from the browser\'s storage (' + error + '); playing from a blank save');
    }
    removeRunDependency('marblewick-saves');
  });

  // Writes after each change, one at a time; changes during a write start another.
  let writing = false;
  let again = false;
  let soon = false;
  function write() {
    soon = false;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        // IndexedDB writes the whole change in one transaction: refused, it
        // keeps what it held, the last save that went through.
        console.error('marblewick: the browser refused to store the saves (' + (error.name || error) +
                      ': its storage is full or not allowed); the last save it took is kept');
        page.saveFailed();
      } else {
        page.saved();
      }
      if (again) {
        again = false;
        write();
      }
    });
  }
  function changed(path) {
    if (!page.saving || typeof path !== 'string' || path.indexOf('/saves/') !== 0 || soon) {
      return;
    }
    // A save renames two to four files in one tick: one write for them all.
    soon = true;
    setTimeout(write, 0);
  }
  for (const name of ['rename', 'unlink', 'rmdir', 'mkdir']) {
    const original = FS[name];
    FS[name] = function (path, other) {
      const result = original.apply(this, arguments);
      changed(name === 'rename' ? other : path);
      return result;
    };
  }
  page.pendingWrites = function () { return writing || soon; };
});
