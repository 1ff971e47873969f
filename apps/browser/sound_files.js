// The ten sounds into the program folder of the page's file system, fetched from beside the page
// while the game's code compiles; the game starts once they are there. A sound that cannot be
// fetched is named on the console and stays silent, as a missing file does.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/vandrel';
  FS.mkdir(folder);
  addRunDependency('vandrel-sounds');
  Promise.all(Module.vandrelSoundNames.map(async (name) => {
    try {
      const response = await fetch(name);
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      FS.writeFile(folder + '/' + name, new Uint8Array(await response.arrayBuffer()));
    } catch (e) {
      console.warn('sound ' + name + ' could not be fetched (' + e.message + '); it stays silent');
    }
  })).then(() => removeRunDependency('vandrel-sounds'));
});
