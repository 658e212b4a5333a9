// The page's half of the web host, run before the program: the options from the page's address,
// the canvas at the game's 2 : 3 shape and the device's pixel ratio, the writable folder kept in
// the browser's storage (IndexedDB through emscripten's IDBFS: loaded before main, written back
// after every save, one write at a time), and what the page's tests read.
/* global Module, FS, IDBFS, addRunDependency, removeRunDependency, UTF8ToString, _free */

(function () {
  "use strict";
  // The program's threads load this file too: the page is the main thread's alone.
  if (typeof document === "undefined") return;
  var DATA = "/data";
  var DESIGN_WIDE = 2;
  var DESIGN_HIGH = 3;
  var params = new URLSearchParams(location.search);

  // ?script=NAME&seed=1&verbose is `--headless --script /scripts/NAME --seed 1 --verbose`: the desktop
  // program's own options, which its own parser checks. A script names a file of scripts/.
  var args = [];
  var scriptName = null;
  params.forEach(function (value, key) {
    if (key === "script") {
      if (!/^[A-Za-z0-9_.-]+$/.test(value) || value.indexOf("..") >= 0) {
        console.error("web: the script name \"" + value + "\" is not a file of scripts/; playing instead");
        return;
      }
      scriptName = value;
      // The run plays in one go, as the desktop's headless one: nobody watches its frames.
      args.push("--headless", "--script", "/scripts/" + value);
    } else if (/^[a-z-]+$/.test(key)) {
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
  });
  Module.quillArguments = args;

  // The largest 2 : 3 box the page holds, in CSS pixels, and its backing store in device pixels.
  function fitCanvas() {
    var canvas = Module.canvas;
    if (!canvas) return;
    var wide = window.innerWidth;
    var high = window.innerHeight;
    var cssWide = Math.min(wide, (high * DESIGN_WIDE) / DESIGN_HIGH);
    var ratio = window.devicePixelRatio || 1;
    var pixelsWide = Math.max(DESIGN_WIDE, Math.round((cssWide * ratio) / DESIGN_WIDE) * DESIGN_WIDE);
    var pixelsHigh = (pixelsWide / DESIGN_WIDE) * DESIGN_HIGH;
    canvas.style.width = pixelsWide / ratio + "px";
    canvas.style.height = pixelsHigh / ratio + "px";
    if (canvas.width !== pixelsWide || canvas.height !== pixelsHigh) {
      canvas.width = pixelsWide;
      canvas.height = pixelsHigh;
    }
  }
  window.addEventListener("resize", fitCanvas);
  window.addEventListener("orientationchange", fitCanvas);

  // The saved game's folder back to the browser's storage: after every change of its files (a
  // save, the settings), when the page is hidden and when it is left. One write is in flight at
  // a time; a change meanwhile queues one more.
  var saves = {
    inFlight: false,
    queued: false,
    stamp: "",
    refused: false,
    writes: 0,
    // Names, sizes and times of the folder's files: what changes when anything is written.
    fingerprint: function () {
      var parts = [];
      var walk = function (path) {
        var names;
        try { names = FS.readdir(path); } catch (e) { return; }
        names.forEach(function (name) {
          if (name === "." || name === "..") return;
          var full = path + "/" + name;
          var stat = FS.stat(full);
          if (FS.isDir(stat.mode)) walk(full);
          else parts.push(full + ":" + stat.size + ":" + stat.mtime.getTime());
        });
      };
      walk(DATA);
      return parts.sort().join("|");
    },
    changed: function () {
      if (!saves.mounted) return;
      saves.stamp = saves.fingerprint();
      if (saves.inFlight) { saves.queued = true; return; }
      saves.inFlight = true;
      FS.syncfs(false, function (error) {
        saves.inFlight = false;
        saves.writes++;
        if (error) saves.refuse(error);
        if (saves.queued) { saves.queued = false; saves.changed(); }
      });
    },
    poll: function () {
      if (saves.mounted && saves.fingerprint() !== saves.stamp) saves.changed();
    },
    // Said once, over the game, which goes on: the game keeps its place until the page is left.
    refuse: function (error) {
      console.warn("web: the browser's storage did not keep the saved game (" + (error && (error.message || error.name || error)) + ")");
      if (Module._quill_storage_refused) Module._quill_storage_refused();
      if (saves.refused) return;
      saves.refused = true;
      var note = document.getElementById("storage-note");
      if (note) note.hidden = false;
    },
    idle: function () { return saves.mounted && !saves.inFlight && !saves.queued; },
  };
  Module.quillSaves = saves;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    fitCanvas();
    if (scriptName) {
      // A script plays in a fresh folder of its own, as on the desktop; only its file is fetched.
      FS.mkdir("/scripts");
      addRunDependency("quill-script");
      fetch("scripts/" + encodeURIComponent(scriptName)).then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        FS.writeFile("/scripts/" + scriptName, new Uint8Array(bytes));
      }).catch(function (error) {
        console.error("web: the script " + scriptName + " could not be fetched (" + error.message + ")");
      }).then(function () { removeRunDependency("quill-script"); });
      return;
    }
    FS.mkdir(DATA);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (error) {
      saves.refuse(error);
      return;
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    addRunDependency("quill-saves");
    FS.syncfs(true, function (error) {
      saves.mounted = true;
      if (error) saves.refuse(error);
      saves.stamp = saves.fingerprint();
      removeRunDependency("quill-saves");
    });
    setInterval(saves.poll, 500);
  });

  window.addEventListener("pagehide", function () {
    if (Module._quill_page_hide) Module._quill_page_hide();
    saves.poll();
  });

  Module.quillReady = function () {
    window.quillReady = true;
    if (Module.onQuillReady) Module.onQuillReady();
  };
  Module.quillScriptFinished = function (status) {
    window.quillScriptStatus = status;
    if (Module.onQuillReady) Module.onQuillReady();
  };
  // The texts of the labels shown now (the test hook, as the script mode's expect-text reads them).
  Module.quillLabels = function () {
    var pointer = Module._quill_visible_labels();
    var text = UTF8ToString(pointer);
    _free(pointer);
    return text === "" ? [] : text.split("\x1e").filter(function (label) { return label !== ""; });
  };
})();
