// The page around the game: downloads the program and the files of the first
// screens with a progress bar of the bytes, takes the site's save lock,
// starts the game and drives its frames, loads the rest of its files in the
// background, and says when this tab plays without saving or the game has
// stopped. window.marblewick.state is the test hook: ready (a scene is on
// the stage), stage and layers (what the desktop's screenshot line lists),
// frames, ticks, saving (false in a second tab), savesWritten and saveErrors
// (writes of the saves to IndexedDB), rest (all files loaded), ended.
'use strict';
(function () {
  const state = { ready: false, stage: 'loading', layers: [], frames: 0, ticks: 0, saving: true, ended: false, failed: false,
                  savesWritten: 0, saveErrors: 0, loadedBytes: 0, rest: false };
  window.marblewick = { state: state };
  const $ = (id) => document.getElementById(id);

  function fail(text) {
    $('loading').hidden = true;
    $('failed-text').textContent = text;
    $('failed').hidden = false;
  }

  function notice(text) {
    $('notice').textContent = text;
    $('notice').hidden = false;
  }

  // The site's offline copy: the service worker, where the browser allows one (HTTPS or localhost).
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // One tab of the game saves: the first that takes the site's lock. Without
  // Web Locks (plain HTTP away from localhost) every tab saves.
  function takeSaveLock() {
    if (!navigator.locks || !navigator.locks.request) {
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      navigator.locks.request('marblewick-saves', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        // Held for the page's life.
        return lock === null ? undefined : new Promise(() => {});
      }).catch(() => resolve(true));
    });
  }

  async function download(url, onBytes) {
    const response = await fetch(url);
    if (!response.ok) {
      throw new Error(url + ': HTTP ' + response.status);
    }
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const part = await reader.read();
      if (part.done) {
        break;
      }
      parts.push(part.value);
      size += part.value.length;
      onBytes(part.value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // A bundle is its files one after another; the site's list gives each file's name, offset and size.
  function unpack(fs, bundle) {
    for (const [name, offset, size] of bundle.files) {
      const path = '/assets/' + name;
      const folder = path.substring(0, path.lastIndexOf('/'));
      if (folder !== '/assets') {
        try { fs.mkdirTree(folder); } catch (e) { /* there already */ }
      }
      fs.writeFile(path, bundle.bytes.subarray(offset, offset + size));
    }
  }

  async function start() {
    const site = await (await fetch('site.json', { cache: 'no-cache' })).json();
    const [home, rest] = site.bundles;
    const total = site.program.reduce((sum, file) => sum + file.bytes, 0) + home.bytes;
    const showProgress = (bytes) => {
      state.loadedBytes += bytes;
      $('fill').style.width = Math.min(100, (100 * state.loadedBytes) / total).toFixed(1) + '%';
    };
    const [saving, wasm, glue, homeBytes] = await Promise.all([
      takeSaveLock(),
      download(site.program[0].file, showProgress),
      download(site.program[1].file, showProgress),
      download(home.file, showProgress),
    ]);
    state.saving = saving;
    if (!saving) {
      console.warn('marblewick: the game is open in another tab, which keeps the saves: this tab plays without saving');
      notice('Marblewick is open in another tab: this one plays without saving.');
    }
    const page = {
      saving: saving,
      unpack: unpack,
      takeHomeBundle: () => ({ files: home.files, bytes: homeBytes }),
      saved: () => { state.savesWritten += 1; },
      saveFailed: () => { state.saveErrors += 1; },
      pendingWrites: () => false,
      failed: () => {
        state.failed = true;
        fail('Marblewick cannot run in this browser: it needs WebGL.');
      },
    };
    const Module = {
      wasmBinary: wasm.buffer,
      marblewickPage: page,
      canvas: $('canvas'),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      postRun: [() => {
        $('loading').hidden = true;
        if (state.failed) {
          return; // main said why
        }
        requestAnimationFrame(frame);
        loadRest();
      }],
    };
    window.Module = Module;
    function frame(now) {
      Module._mw_web_frame(now);
      if (state.ended) {
        stopped();
      } else {
        requestAnimationFrame(frame);
      }
    }
    // Until the rest of the files are in, a cover over the canvas takes the
    // touches (the splash lasts nine seconds: on a slow line the level select
    // could otherwise open without its pictures).
    async function loadRest() {
      $('rest').hidden = false;
      let got = 0;
      try {
        const bytes = await download(rest.file, (count) => {
          got += count;
          $('rest-text').textContent = 'Loading the levels… ' + Math.floor((100 * got) / rest.bytes) + '%';
        });
        unpack(page.fs, { files: rest.files, bytes: bytes });
        state.rest = true;
      } catch (error) {
        console.error('marblewick: the rest of the game\'s files did not load: ' + error);
        $('rest-text').textContent = 'Some of the game did not load: reload the page to try again.';
        return;
      }
      $('rest').hidden = true;
    }
    function stopped() {
      $('canvas').style.visibility = 'hidden';
      $('stopped').hidden = false;
      $('again').onclick = () => {
        // The last save is written first.
        const reload = () => (page.pendingWrites() ? setTimeout(reload, 50) : location.reload());
        reload();
      };
    }
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([glue], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }

  start().catch((error) => {
    console.error('marblewick: ' + error);
    fail('Marblewick did not load: ' + error.message);
  });
})();
