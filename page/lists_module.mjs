// The page's WebAssembly module with its observer, made ready to run: the one way in for the page,
// for the tests of the module and for the documentation's pictures. The page carries this file
// inside its own script (page/assemble.mjs takes its `export`s away there).
//
// The module (the list code and its drawing, instrumented) imports its memory and, for every load,
// store, function entry and exit, a function of the observer, observe/trace_filter.wat; the observer
// records those of the list code into the module's own trace log, as the site table names them.

// The module's proc_exit: the program ended, as createNode ends it when the heap is exhausted.
export class ProgramExit extends Error {
  constructor(status) {
    super(`exit status ${status}`);
    this.status = status;
  }
}

// The observer's log is full: the list code has made more records than a run may.
export class TraceFull extends Error {
  constructor() {
    super("the run made more records than the trace holds");
  }
}

const ENOSYS = 52;

// `lists` and `observer` are compiled modules, `sites` the site table's text, `memoryPages` the
// module's memory as { initial, maximum } in 64 KiB pages, `records` the most records a run may
// make (0: the module's own bound). Returns the module's exports, its memory, `text(address)`, the
// zero-ended UTF-8 text at an address of it, and `log`, the address of its trace log (its count of
// records, its capacity, and where its records are, 32 bits each).
export async function openLists({ lists, observer, sites, memoryPages, records = 0 }) {
  const memory = new WebAssembly.Memory(memoryPages);
  const watching = await WebAssembly.instantiate(observer, {
    env: { memory },
    trace: {
      full() {
        throw new TraceFull();
      },
    },
  });
  const wasi = {
    proc_exit(status) {
      throw new ProgramExit(status);
    },
    // Everything the module writes goes into its own memory; it opens, seeks and writes no file.
    fd_close: () => ENOSYS,
    fd_seek: () => ENOSYS,
    fd_write: () => ENOSYS,
  };
  const instance = await WebAssembly.instantiate(lists, {
    env: { ...watching.exports, memory },
    wasi_snapshot_preview1: wasi,
  });
  const { exports } = instance;
  exports._initialize();

  const table = new TextEncoder().encode(sites);
  new Uint8Array(memory.buffer, exports.siteBuffer(table.length), table.length).set(table);
  const log = exports.useSites(records);
  if (log === 0) {
    throw new Error("the module cannot read its table of sites");
  }
  watching.exports.observe(log);

  const decoder = new TextDecoder();
  const text = (address) => {
    const bytes = new Uint8Array(memory.buffer);
    return decoder.decode(bytes.subarray(address, bytes.indexOf(0, address)));
  };
  return { exports, memory, text, log };
}

// The bytes of a base64 text. (Uint8Array.from with a function to map each character takes several
// times as long, on the module's 70 kB.)
export function fromBase64(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) {
    bytes[i] = text.charCodeAt(i);
  }
  return bytes;
}

// The bytes of a base64 text, gunzipped: how the page carries the module.
export async function gunzipBase64(base64) {
  const bytes = fromBase64(base64);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
