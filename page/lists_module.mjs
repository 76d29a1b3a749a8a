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

// The observer stopped the run at an access of the list code's, or a release, before it was made.
export class RunStopped extends Error {
  constructor() {
    super("the observer stopped the run");
  }
}

const ENOSYS = 52;

// `lists` and `observer` are compiled modules, `sites` the site table's text, `sources` the list
// code's source files ({ "weave/merge.cpp": text, ... }, as a learner reads them), `memoryPages` the
// module's memory as { initial, maximum } in 64 KiB pages, `records` the most records a run may
// make (0: the module's own bound). Returns the module's boundary, page/module.cpp's exports with
// their JSON parsed:
//   facts                  the cap, the programs' own values and the levels Predict may ask
//   recordBound            the most records a run may make, as the trace log holds them
//   run(program, lists, code)   runs "weave" or "turnabout" on `lists` (arrays of numbers), with
//                          the code of facts.codes whose id is `code` in place of its own ("as-written",
//                          the default: its own), replacing the run before; gives { steps: [{ code,
//                          writes }], records, stopped, stoppedWords }, where the observer stopped
//                          it too, and throws a RangeError for a list longer than the cap or a code
//                          that is not the program's
//   step(s), moment(s, w, predicting), answered(s, w, chosen, predicting), question(s, w, level),
//   plan(s, w, as) as module.cpp says (predicting: false unless given; level: the id of a level of
//   facts.levels, "writes" unless given; as: false or true for a watching or a predicting
//   learner's picture, or "asked" for the picture shown while the question about the write waits)
//
//   What a moment costs: the module keeps the moment it made last. A moment of the same step later
//   than that one is made from it, by applying the records between (moving on by a write costs
//   that write's records alone); any other, an earlier write of the same step or a write of
//   another step, is made by replaying its step from the step's start, as many records as the
//   step holds up to that write. Walk a step forward; to read a step from its end back, read its
//   moments forward once and keep them. question(s, w) and answered(s, w) read the moments just
//   before and after write w in the same way.
//   savedPicture(s, w, predicting)   the picture as a standalone SVG, to be saved
//   pictureStyle()         the style every picture carries
//   pageColours()          the page's colours, as CSS custom properties
// and, for the tests of the observer, its `exports`, its `memory`, `text(address)`, the zero-ended
// UTF-8 text at an address of it, and `log`, the address of its trace log (its count of records,
// its capacity, and where its records are, 32 bits each).
export async function openLists({ lists, observer, sites, sources = {}, memoryPages, records = 0 }) {
  const memory = new WebAssembly.Memory(memoryPages);
  const trace = {
    full() {
      throw new TraceFull();
    },
    fault() {
      throw new RunStopped();
    },
  };
  const watching = await WebAssembly.instantiate(observer, { env: { memory }, trace });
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
    trace,
  });
  const { exports } = instance;
  exports._initialize();

  const encoder = new TextEncoder();
  // A text handed in, through the module's buffer for it: where it is, and its length in bytes.
  const hand = (text) => {
    const bytes = encoder.encode(text);
    const at = exports.textBuffer(bytes.length);
    new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
    return [at, bytes.length];
  };
  hand(sites);
  const log = exports.useSites(records);
  if (log === 0) {
    throw new Error("the module cannot read its table of sites");
  }
  watching.exports.observe(log);
  const files = Object.entries(sources).map(([name, source]) => {
    const bytes = encoder.encode(source);
    return `${name}\n${bytes.length}\n${source}`;
  });
  hand(files.join(""));
  if (!exports.useSources()) {
    throw new Error("the module cannot read the list code's sources");
  }

  const decoder = new TextDecoder();
  const text = (address) => {
    const bytes = new Uint8Array(memory.buffer);
    return decoder.decode(bytes.subarray(address, bytes.indexOf(0, address)));
  };
  const json = (address) => JSON.parse(text(address));
  const facts = json(exports.facts());
  return {
    facts,
    recordBound: new Uint32Array(memory.buffer, log, 2)[1],
    run(program, values, code = "as-written") {
      if (values.some((list) => list.length > facts.cap)) {
        throw new RangeError(`${program} takes at most ${facts.cap} values a list`);
      }
      const all = values.flat();
      new Int32Array(memory.buffer, exports.valueBuffer(), all.length).set(all);
      const stack = exports.__stack_pointer.value;
      let ran;
      try {
        ran = json(
          program === "weave"
            ? exports.runWeave(values[0].length, values[1]?.length ?? 0, ...hand(code))
            : exports.runTurnabout(values[0].length, ...hand(code)),
        );
      } catch (error) {
        if (!(error instanceof RunStopped || error instanceof TraceFull)) {
          throw error;
        }
        // The call ended where the observer stopped it: its frames are gone, and the run it
        // performed is in the module still.
        exports.__stack_pointer.value = stack;
        ran = json(exports.stopRun());
      }
      if (ran.error) {
        throw new RangeError(ran.error);
      }
      return ran;
    },
    step: (step) => json(exports.step(step)),
    moment: (step, write, predicting = false) => json(exports.moment(step, write, predicting ? 1 : 0)),
    answered: (step, write, chosen, predicting = false) =>
      json(exports.answered(step, write, chosen, predicting ? 1 : 0)),
    // Asked at the level whose id is `level`: every write by default.
    question: (step, write, level = "writes") => json(exports.question(step, write, ...hand(level))),
    // The plan of a moment's picture, as a watching or a predicting learner sees it, or "asked": of
    // the picture shown while the question about the write waits.
    plan: (step, write, as = false) =>
      json(exports.plan(step, write, ...hand(as === "asked" ? "asked" : as ? "predicting" : "watching"))),
    savedPicture: (step, write, predicting = false) => text(exports.savedPicture(step, write, predicting ? 1 : 0)),
    pictureStyle: () => text(exports.pictureStyle()),
    pageColours: () => text(exports.pageColours()),
    exports,
    memory,
    text,
    log,
  };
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
  const stream = new Response(bytes).body.pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
