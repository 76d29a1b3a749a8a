// The module's observer, observe/trace_filter.wat, on its own: instantiated over a memory of the
// test's, with a trace log laid out at the offsets its header gives (observe/trace_log.hpp's
// TraceLog), and called as the instrumented list code calls it. What it lets through, what it
// stops and why, and what it records, at the edges no mistake of the list reaches exactly: an
// access at the last byte of null's page and at the first past it, at either end of the stack, of
// a node, of the data and of the head pointers; a log at exactly its capacity; the stores whose
// values come after other stores.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { builtIn } from "./module.mjs";

const compiled = WebAssembly.compile(readFileSync(`${builtIn}/trace_filter.wasm`));

// Why the observer stopped a run, as observe::Stop numbers it in the log.
const stops = ["", "null", "released", "outside", "released-twice", "released-no-node", "bound"];

// The log's memory: the log itself, its records, its log flags and its table of blocks, and the
// stack, the data and the head pointers it is told of, each well past null's page.
const at = { log: 0x2000, flags: 0x2100, records: 0x2200, blocks: 0x3000 };
const stack = [0x4000, 0x5000];
const data = [0x5000, 0x6000];
const roots = [0x6000, 0x600c];
const live = 0x8000;
const released = 0x8010;
const nodeSize = 8;
// Log numbers 1 and 2 are a list function's entry and exit, 3 a call of free in it, 4 none of them.
const flags = [0, 1, 2, 3, 0];

// An observer over a fresh log of `capacity` records, with the live node and the released one in
// its table of blocks: its calls, the log's fields by offset, and the records it made.
async function observerOf(capacity = 16) {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const raised = [];
  const { exports } = await WebAssembly.instantiate(await compiled, {
    env: { memory },
    trace: {
      full() {
        raised.push("full");
        throw new Error("full");
      },
      fault() {
        raised.push("fault");
        throw new Error("fault");
      },
    },
  });
  const words = new Uint32Array(memory.buffer);
  const field = (offset, value) => {
    if (value !== undefined) {
      words[(at.log + offset) / 4] = value;
    }
    return words[(at.log + offset) / 4];
  };
  field(4, capacity);
  field(8, at.records);
  field(12, at.flags);
  new Uint8Array(memory.buffer, at.flags, flags.length).set(flags);
  field(16, flags.length);
  field(92, at.blocks);
  field(96, 15);
  for (const [address, state] of [
    [live, 1],
    [released, 2],
  ]) {
    const entry = (at.blocks + 8 * ((address >>> 3) & 15)) / 4;
    words[entry] = address;
    words[entry + 1] = state;
  }
  field(100, stack[0]);
  field(104, stack[1]);
  field(108, data[0]);
  field(112, data[1]);
  field(116, nodeSize);
  field(128, roots[0]);
  field(132, roots[1]);
  // Every word past the last record's room, to see that nothing is written there.
  words.fill(0xdeadbeef, (at.records + 12 * capacity) / 4, (at.records + 12 * capacity) / 4 + 12);
  exports.observe(at.log);
  const records = () =>
    Array.from({ length: Math.min(field(0), capacity) }, (_, i) =>
      Array.from(words.subarray((at.records + 12 * i) / 4, (at.records + 12 * i) / 4 + 3)),
    );
  const untouchedPastEnd = () =>
    words
      .subarray((at.records + 12 * capacity) / 4, (at.records + 12 * capacity) / 4 + 12)
      .every((word) => word === 0xdeadbeef);
  // A call as the list code makes it: what it returns, or the import it raised.
  const call = (name, ...args) => {
    try {
      return exports[name](...args);
    } catch {
      return raised.at(-1);
    }
  };
  return { call, field, records, untouchedPastEnd, stopped: () => stops[field(120)] };
}

const kStopBit = 0x40000000;
const kLogBit = 0x80000000;

// A load (store false) or a store of `bytes` at ptr + offset: let through, or stopped and why.
const accesses = [
  { what: "a read at 0, through null", ptr: 0, offset: 0, bytes: 4, stopped: "null" },
  { what: "a read of a link at 4, through null", ptr: 0, offset: 4, bytes: 4, stopped: "null" },
  { what: "a read at 4,095, the last byte of null's page", ptr: 4095, offset: 0, bytes: 1, stopped: "null" },
  { what: "a read at 4,096, just past null's page", ptr: 4096, offset: 0, bytes: 1, stopped: "outside" },
  { what: "a write through null", ptr: 0, offset: 4, bytes: 4, store: true, stopped: "null" },
  { what: "a read of a live node's link", ptr: live, offset: 4, bytes: 4 },
  { what: "a write of a live node's value", ptr: live, offset: 0, bytes: 4, store: true },
  { what: "a read past a live node's end", ptr: live, offset: 8, bytes: 4, stopped: "outside" },
  { what: "a read that ends a byte past a live node", ptr: live, offset: 5, bytes: 4, stopped: "outside" },
  { what: "a read of a released node", ptr: released, offset: 0, bytes: 4, stopped: "released" },
  { what: "a write of a released node's link", ptr: released, offset: 4, bytes: 4, store: true, stopped: "released" },
  { what: "a read at an address no block has", ptr: 0x9000, offset: 0, bytes: 4, stopped: "outside" },
  { what: "a write at the stack's low end", ptr: stack[0], offset: 0, bytes: 4, store: true },
  { what: "a write of the stack's last word", ptr: stack[1] - 4, offset: 0, bytes: 4, store: true },
  {
    what: "a write a byte past the stack's end",
    ptr: stack[1] - 3,
    offset: 0,
    bytes: 4,
    store: true,
    stopped: "outside",
  },
  { what: "a write just below the stack", ptr: stack[0] - 4, offset: 0, bytes: 4, store: true, stopped: "outside" },
  { what: "a read of the program's data", ptr: data[1] - 4, offset: 0, bytes: 4 },
  { what: "a write of the program's data", ptr: data[1] - 4, offset: 0, bytes: 4, store: true, stopped: "outside" },
  { what: "a write of the last head pointer", ptr: roots[1] - 4, offset: 0, bytes: 4, store: true },
  { what: "a write past the head pointers", ptr: roots[1], offset: 0, bytes: 4, store: true, stopped: "outside" },
];

test("each access is let through or stopped before it is made, by where it lands: null's page to its last byte, a live node to its last byte, a released node, the stack, the data for a read, the head pointers", async () => {
  for (const { what, ptr, offset, bytes, store = false, stopped = "" } of accesses) {
    const observer = await observerOf();
    const site = 7;
    const returned = observer.call(store ? "store_ptr" : "load_ptr", site, bytes, offset, ptr);
    if (stopped) {
      assert.equal(returned, "fault", `${what}: stopped`);
      assert.equal(observer.stopped(), stopped, what);
      assert.deepEqual(observer.records(), [[(site | kStopBit) >>> 0, ptr + offset, 0]], `${what}: its record`);
      continue;
    }
    assert.equal(returned, ptr, `${what}: let through, its pointer as it was`);
    assert.equal(observer.stopped(), "", what);
    if (store) {
      assert.equal(observer.call("store_val_i32", site, 12), 12, `${what}: its value`);
    }
    assert.deepEqual(observer.records(), [[site, ptr + offset, store ? 12 : 0]], `${what}: its record`);
  }
});

test("a store's value is recorded with its own address, where a store is made within another's value", async () => {
  const observer = await observerOf();
  observer.call("store_ptr", 1, 4, 0, stack[0]);
  observer.call("store_ptr", 2, 4, 4, live);
  observer.call("store_val_i32", 2, 36);
  observer.call("store_val_i32", 1, live);
  assert.deepEqual(observer.records(), [
    [2, live + 4, 36],
    [1, stack[0], live],
  ]);
  assert.equal(observer.field(24), 0, "no store waits for its value");
});

test("a list function's entry, exit and call of free are recorded by their log flags; other logs are not", async () => {
  const observer = await observerOf();
  for (const id of [1, 1, 3, 2, 4, 5, 0]) {
    observer.call("log_execution", id);
  }
  assert.deepEqual(
    observer.records().map(([site]) => (site & ~kLogBit) >>> 0),
    [1, 1, 3, 2],
    "the entries, the call of free and the exit, in order",
  );
  assert.ok(observer.records().every(([site]) => site >= kLogBit));
  assert.equal(observer.field(20), 1, "one function entered and not yet left");
  assert.equal(observer.field(124), 1, "a call of free under way");
});

test("a log of exactly its capacity takes its last record, and the next stops the run at the bound without writing past its end", async () => {
  const capacity = 3;
  for (const next of [
    ["load_ptr", 5, 4, 0, stack[0]],
    ["log_execution", 1],
    ["load_ptr", 5, 4, 0, 0],
  ]) {
    const observer = await observerOf(capacity);
    for (let i = 0; i < capacity; i += 1) {
      assert.equal(observer.call("load_ptr", 5, 4, 0, live), live);
    }
    assert.equal(observer.stopped(), "", `${capacity} records in a log of ${capacity}`);
    assert.equal(observer.field(0), capacity);
    assert.equal(observer.call(...next), "full", `${next[0]} past the end`);
    assert.equal(observer.stopped(), "bound");
    assert.equal(observer.field(0), capacity, "counted no further");
    assert.ok(observer.untouchedPastEnd(), "nothing written past the last record");
  }
});

test("before the log is given, every call passes straight through and nothing is recorded", async () => {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const { exports } = await WebAssembly.instantiate(await compiled, {
    env: { memory },
    trace: { full: () => assert.fail("full"), fault: () => assert.fail("fault") },
  });
  assert.equal(exports.load_ptr(5, 4, 0, 0), 0);
  assert.equal(exports.store_ptr(5, 4, 0, 0), 0);
  assert.equal(exports.store_val_i32(5, 12), 12);
  exports.log_execution(1);
  assert.ok(new Uint32Array(memory.buffer).every((word) => word === 0));
});
