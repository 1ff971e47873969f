// vandrel.cfg in the browser's storage: the settings folder of the page's file system is kept in
// IndexedDB. It is read back before the game starts; after the game changes anything in it (a
// save writes a temporary file and renames it over the old one, as on the desktop), the folder
// is written back in one IndexedDB transaction, so the stored file is always a whole one.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/settings';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('vandrel-settings');
  FS.syncfs(true, function (error) {
    if (error) console.warn('the stored settings could not be read: ' + error);
    removeRunDependency('vandrel-settings');
  });

  let saving = false;
  let again = false;
  function persist() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('the settings could not be stored: ' + error);
      if (!error) Module.vandrelStored = (Module.vandrelStored || 0) + 1;
      if (again) {
        again = false;
        persist();
      }
    });
  }
  // Written back once the game gives the thread back, after the whole save.
  let queued = false;
  function changed(path) {
    if (typeof path !== 'string' || !path.startsWith(folder + '/') || queued) return;
    queued = true;
    setTimeout(function () {
      queued = false;
      persist();
    }, 0);
  }
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    changed(to);
    return result;
  };
  const mkdir = FS.mkdir;
  FS.mkdir = function (path) {
    const result = mkdir.apply(this, arguments);
    changed(path);
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function (path) {
    const result = unlink.apply(this, arguments);
    changed(path);
    return result;
  };
  const close = FS.close;
  FS.close = function (stream) {
    const wrote = (stream.flags & 3) !== 0;
    const path = stream.path;
    const result = close.apply(this, arguments);
    if (wrote) changed(path);
    return result;
  };
});
