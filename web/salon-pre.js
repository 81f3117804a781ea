// Runs inside the game's program before it starts (linked with --pre-js): keeps the save's folder
// in the browser's IndexedDB. Before main runs, the folder is read back from there; after each game
// event the program asks for it to be written through (Module.salonPersist), so a closed tab loses
// at most the event in flight.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // SDL's preference path in a browser is /libsdl/<product>/
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('salon-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('salon: the saved game could not be read from the browser storage:', err);
    removeRunDependency('salon-save');
  });
});

(function () {
  var writing = false, again = false;
  Module.salonPersist = function () {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('salon: the game could not be saved to the browser storage:', err);
      Module.salonSaves = (Module.salonSaves || 0) + 1;
      if (again) { again = false; Module.salonPersist(); }
    });
  };
  // Whether a write is under way or asked for (the page's tests wait for none).
  Module.salonSaving = function () { return writing || again; };
})();
