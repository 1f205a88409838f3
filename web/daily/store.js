// What the page keeps on the device, in the IndexedDB database that the web editions use: the
// people as one NOMI.RTM text in the program's own form ("Name,d-m-yyyy" lines, UTF-8) under
// the key the editions open as the user's archive, and the page's settings beside it.
const base = "ondara";
const shelf = "archive";
const archiveKey = "kept";
const settingsKey = "daily-settings";

// One connection for the page's life (opening one costs more than a read); it is given up
// when another page asks to change the database.
let connection = null;
function open() {
  if (!connection) {
    connection = new Promise((resolve, reject) => {
      const request = indexedDB.open(base, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(shelf);
      request.onsuccess = () => { request.result.onversionchange = () => { request.result.close(); connection = null; }; resolve(request.result); };
      request.onerror = () => { connection = null; reject(request.error); };
    });
  }
  return connection;
}

function act(mode, work) {
  return open().then((db) => new Promise((resolve, reject) => {
    const t = db.transaction(shelf, mode);
    const request = work(t.objectStore(shelf));
    t.oncomplete = () => resolve(request.result);
    t.onerror = t.onabort = () => reject(t.error);
  }));
}

// The archive as the editions keep it: { name, bytes, cut }, or null.
export function readArchive() { return act("readonly", (s) => s.get(archiveKey)).catch(() => null); }

// The people [{ name, birth }] (birth as the program's text) as the archive's text.
export function archiveText(people) { return people.map((p) => `${p.name},${p.birth}\r\n`).join(""); }

export function writePeople(people) {
  const bytes = new TextEncoder().encode(archiveText(people));
  return act("readwrite", (s) => s.put({ name: "NOMI.RTM", bytes, cut: false }, archiveKey));
}

export function readSettings() { return act("readonly", (s) => s.get(settingsKey)).catch(() => null); }
export function writeSettings(settings) { return act("readwrite", (s) => s.put(settings, settingsKey)).catch(() => {}); }
