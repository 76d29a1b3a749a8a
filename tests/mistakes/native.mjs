// What the native tools say of a program run with one of its classic mistakes (observe/mistakes.def)
// swapped in, or with its own code: the program's mistaken build (tests/mistakes/CMakeLists.txt)
// run twice, side by side,
//   (a) from a build with AddressSanitizer and UndefinedBehaviorSanitizer (sanitize-clang), with
//       LeakSanitizer's check at exit, and
//   (b) from a plain build (ci) under valgrind's memcheck, with its leak check,
// each bounded: a run that has not ended after a few seconds, or has written more than 1 MiB to a
// stream, is stopped (its process group alone, by the group's id) and called endless. Both tools
// see new memory filled with the byte 0xbe: it is AddressSanitizer's own filling (malloc_fill_byte,
// its default, set here all the same), and memcheck is given it (--malloc-fill), so that a link
// never written holds 0xbebebebe... under both.
//
//   const diagnosis = await nativeDiagnosis("weave", "insert-walks-off-end");
//   const clean = await nativeDiagnosis("turnabout", null);   // the program's own code
//
// The diagnosis is a plain object:
//   fault      the first fault, or null: { kind, access, file, line }
//                kind    "null"   a read or write through a null pointer (UBSan's null pointer
//                                 messages; an ASan SEGV or a memcheck invalid access at an address
//                                 in the zero page)
//                        "freed"  a node's memory used after it was released (ASan's
//                                 heap-use-after-free; memcheck's "inside a block ... free'd")
//                        "wild"   an address that is no node's: UBSan's misaligned address (a
//                                 node's address is 8-aligned, 0xbebebebe... is not); an ASan SEGV
//                                 on a high or unknown address; memcheck's invalid access to memory
//                                 that is neither stack, heap nor freed, outside the zero page
//                        or, for any other error, the tool's own name for it
//                        (ASan's "double-free" and "bad-free", a release of no block of
//                        malloc's; UBSan's "undefined", memcheck's "other")
//                access  "read" | "write"; UBSan names none for a member access, so that it is
//                        memcheck's when memcheck faults at the same line, else null
//                file    from the project's root ("weave/mistakes/insert_walks_off_end.cpp"),
//                line    the line the tool names in the innermost frame of the list code (node/,
//                        output/, weave/, turnabout/, their mistakes/ included)
//              It is the sanitizers' (which stop at their first error) where they found one,
//              else memcheck's first.
//   endless    whether the sanitized run had to be stopped
//   leaked     the nodes (heap blocks) never released: for a run that exited, every block
//              memcheck found still allocated at the exit; for a run that ended at a fault, those
//              it found lost there, definitely or indirectly (a node reached only from a lost one).
//              The same count as LeakSanitizer's allocations, which it makes only when a run exits
//              with no error before. Where both counted and differ, this is memcheck's
//              (tools.sanitizers.leaked holds the other). null for a run that was stopped: it
//              never ended, and a node it was making as it was stopped would count as lost.
//
//              Neither count may depend on what a dead part of the stack or a register holds. At
//              an exit, main has returned: none of the list code's variables is alive, and the
//              programs keep no node in static data, so a block still allocated is one that nothing
//              reaches. memcheck's count of what is in use at the exit needs no search for
//              pointers at all, and LeakSanitizer is told to take no roots from stacks and
//              registers (use_stacks=0, use_registers=0): what those still hold at the exit is a
//              stale copy, left by a frame that has returned, and would make a lost node look
//              reached on one machine and not on the next. At a fault the program's frames are
//              alive, and memcheck's search from them is the count.
//   unwritten  [{ file, line }]: memcheck's uses of uninitialised values (a conditional jump, an
//              address, a system call's argument), the innermost frame of the list code of each,
//              each place once, in order, the first five
//   output     what the sanitized run wrote to standard output before it ended or was stopped
//              (the mistaken programs write it unbuffered)
//   status     the sanitized run's exit status (1 after any sanitizer's report, LeakSanitizer's
//              included) or the name of the signal that ended it ("SIGKILL" once stopped)
//   tools      each run on its own: { sanitizers, memcheck }, each with fault, endless, bound
//              ("time", "output" or null: what stopped it), leaked (for the sanitizers,
//              LeakSanitizer's, null where no check was made at exit), output, status, report
//              (what the tool wrote) and group (the id of the process group it ran in, gone by
//              now); memcheck's also with unwritten
//
// `sanitized` and `plain` are build folders, from the project's root unless absolute.

import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { isAbsolute, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../../", import.meta.url));

// How far a run may go: well beyond what any run that ends takes (a tenth of a second under the
// sanitizers, half a second under memcheck, which runs a program some twenty times slower).
export const bounds = { sanitizedSeconds: 3, memcheckSeconds: 8, bytes: 1 << 20 };
// How many places of unwritten links a diagnosis keeps.
const kept = 5;

const sanitizerOptions = {
  // Exit with the error's status instead of aborting, and never leave a core file.
  ASAN_OPTIONS: [
    "detect_leaks=1",
    "halt_on_error=1",
    "abort_on_error=0",
    "disable_coredump=1",
    "malloc_fill_byte=190", // 0xbe
    "max_malloc_fill_size=4096",
    "detect_stack_use_after_return=0",
    "color=never",
    "symbolize=1",
  ].join(":"),
  UBSAN_OPTIONS: "print_stacktrace=1:halt_on_error=1:report_error_type=1:color=never",
  // Its check runs at the exit, when no frame of the program is alive (see `leaked` above).
  LSAN_OPTIONS: "use_stacks=0:use_registers=0",
};
const memcheckOptions = [
  "--tool=memcheck",
  "--vgdb=no",
  "--malloc-fill=0xbe",
  "--leak-check=full",
  "--show-leak-kinds=definite,indirect",
  "--fullpath-after=",
  "--num-callers=30",
  "--log-fd=3",
];

const listCode = /^(node|output|weave|turnabout)\//;

// A path as a tool prints it ("/work/x/weave/a.cpp", "././weave/a.cpp") from the project's root.
function fromRoot(path) {
  const relative = path.startsWith(root) ? path.slice(root.length) : path;
  return relative.replace(/^(\.\/)+/, "");
}

// The first frame of the list code in `frames` ([{ file, line }], innermost first), or null.
const innermostListFrame = (frames) => frames.find((frame) => listCode.test(frame.file)) ?? null;

// The process groups of the runs under way, killed if this process exits first.
const running = new Set();
process.on("exit", () => {
  for (const group of running) {
    try {
      process.kill(-group, "SIGKILL");
    } catch {
      // already gone
    }
  }
});

// Runs `command` in a process group of its own, with each stream (1, 2 and any beyond) collected
// up to `bytes`; kills the group past that or after `seconds`. Neither the programs nor valgrind
// start other processes. Resolves to { streams, status, bound, group }.
function run(command, args, { env, streams, seconds, bytes }) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(command, args, {
      env,
      detached: true,
      stdio: ["ignore", ...Array.from({ length: streams }, () => "pipe")],
    });
    let bound = null;
    const stop = (why) => {
      if (bound !== null) {
        return;
      }
      bound = why;
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        // the group has ended
      }
    };
    const collected = Array.from({ length: streams }, () => ({ chunks: [], size: 0 }));
    child.stdio.slice(1).forEach((stream, index) => {
      const sink = collected[index];
      stream.on("data", (chunk) => {
        if (sink.size < bytes) {
          sink.chunks.push(chunk.subarray(0, bytes - sink.size));
        }
        sink.size += chunk.length;
        if (sink.size > bytes) {
          stop("output");
        }
      });
    });
    child.on("spawn", () => running.add(child.pid));
    const timer = setTimeout(() => stop("time"), seconds * 1000);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on("close", (code, signal) => {
      clearTimeout(timer);
      running.delete(child.pid);
      resolvePromise({
        streams: collected.map((sink) => Buffer.concat(sink.chunks).toString("utf8")),
        status: signal ?? code,
        bound,
        group: child.pid,
      });
    });
  });
}

// The frames of a sanitizer's stack trace that follows line `from`: "    #0 0x... in f FILE:LINE:COL".
function sanitizerFrames(lines, from) {
  const frames = [];
  for (let at = from; at < lines.length; at += 1) {
    const frame = /^\s+#\d+ 0x[0-9a-f]+ in .* (\S+?):(\d+)(?::\d+)?$/.exec(lines[at]);
    if (frame) {
      frames.push({ file: fromRoot(frame[1]), line: Number(frame[2]) });
    } else if (frames.length > 0 && !/^\s+#\d+ /.test(lines[at])) {
      break;
    }
  }
  return frames;
}

const place = (frame) => (frame === null ? { file: null, line: null } : { file: frame.file, line: frame.line });

// What AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer wrote: the first error, and
// the leaks, where LeakSanitizer counted them.
export function readSanitizerReport(report) {
  const lines = report.split("\n");
  let fault = null;
  let leaked = null;
  const ubsan = lines.findIndex((line) => / runtime error: /.test(line));
  const asan = lines.findIndex((line) => /ERROR: AddressSanitizer: /.test(line));
  if (ubsan >= 0 && (asan < 0 || ubsan < asan)) {
    const [, file, line, message] = /^(.*?):(\d+):\d+: runtime error: (.*)$/.exec(lines[ubsan]);
    const kind = /null pointer/.test(message) ? "null" : /misaligned address/.test(message) ? "wild" : "undefined";
    const access = /^load of/.test(message) ? "read" : /^store to/.test(message) ? "write" : null;
    const frame = innermostListFrame(sanitizerFrames(lines, ubsan + 1)) ?? {
      file: fromRoot(file),
      line: Number(line),
    };
    fault = { kind, access, ...place(frame) };
  } else if (asan >= 0) {
    const [, error, address = null] = /ERROR: AddressSanitizer: (\S+)(?: on (?:unknown )?address (0x[0-9a-f]+))?/.exec(
      lines[asan],
    );
    const rest = lines.slice(asan).join("\n");
    const access = (/\b(READ|WRITE) of size \d+/.exec(rest) ??
      /caused by a (READ|WRITE) memory access/.exec(rest))?.[1];
    let kind = error;
    if (error === "attempting") {
      // "attempting double-free on 0x…", "attempting free on address which was not malloc()-ed"
      kind = /attempting double-free/.test(lines[asan]) ? "double-free" : "bad-free";
    } else if (error === "heap-use-after-free") {
      kind = "freed";
    } else if (error === "SEGV") {
      const zeroPage = /Hint: address points to the zero page/.test(rest);
      const high = /Hint: this fault was caused by a dereference of a high value address/.test(rest);
      kind = zeroPage || (!high && address !== null && BigInt(address) < 4096n) ? "null" : "wild";
    }
    fault = {
      kind,
      access: access === undefined ? null : access.toLowerCase(),
      ...place(innermostListFrame(sanitizerFrames(lines, asan + 1))),
    };
  }
  const leaks = /SUMMARY: AddressSanitizer: \d+ byte\(s\) leaked in (\d+) allocation\(s\)/.exec(report);
  if (leaks) {
    leaked = Number(leaks[1]);
  }
  return { fault, leaked };
}

// What memcheck wrote to its log: its first invalid access or free, the uses of uninitialised
// values, and the blocks never released (see `leaked` above).
export function readMemcheckReport(report) {
  // Each line starts with ==PID==; a blank line ends each error.
  const lines = report.split("\n").map((line) => line.replace(/^==\d+== ?/, ""));
  const errors = [];
  let current = null;
  for (const line of lines) {
    if (line.trim() === "") {
      current = null;
    } else if (current === null) {
      current = { title: line, frames: [], details: [] };
      errors.push(current);
    } else {
      const frame = /^\s+(?:at|by) 0x[0-9A-F]+: .* \((.+):(\d+)\)$/.exec(line);
      if (frame && current.details.length === 0) {
        current.frames.push({ file: fromRoot(frame[1]), line: Number(frame[2]) });
      } else if (!/^\s+(at|by) /.test(line)) {
        current.details.push(line.trim());
      }
    }
  }
  let fault = null;
  const invalid = errors.find((error) => /^Invalid (read|write|free)/.test(error.title));
  if (invalid) {
    const access = /^Invalid (read|write)/.exec(invalid.title)?.[1] ?? null;
    const address = invalid.details.find((detail) => detail.startsWith("Address ")) ?? "";
    let kind = "other";
    if (/is not stack'd, malloc'd or \(recently\) free'd/.test(address)) {
      kind = BigInt(/^Address (0x[0-9A-Fa-f]+)/.exec(address)[1]) < 4096n ? "null" : "wild";
    } else if (/a block of size [\d,]+ free'd$/.test(address)) {
      kind = "freed";
    }
    fault = { kind, access, ...place(innermostListFrame(invalid.frames)) };
  }
  const unwritten = [];
  for (const error of errors) {
    if (/uninitialised/.test(error.title)) {
      const frame = innermostListFrame(error.frames);
      if (frame && !unwritten.some((seen) => seen.file === frame.file && seen.line === frame.line)) {
        unwritten.push(place(frame));
      }
    }
  }
  const blocks = (what) => {
    const found = new RegExp(`${what}: [\\d,]+ bytes in ([\\d,]+) blocks`).exec(report);
    return found ? Number(found[1].replaceAll(",", "")) : null;
  };
  // A program a signal ended stopped at a fault, inside its own frames; one that exited did not.
  const atFault = /Process terminating with default action of signal/.test(report);
  let leaked = null;
  if (!atFault) {
    leaked = blocks("in use at exit");
  } else if (/All heap blocks were freed -- no leaks are possible/.test(report)) {
    leaked = 0;
  } else if (blocks("definitely lost") !== null) {
    leaked = blocks("definitely lost") + (blocks("indirectly lost") ?? 0);
  }
  return { fault, unwritten: unwritten.slice(0, kept), leaked };
}

const buildFolder = (folder) => (isAbsolute(folder) ? folder : resolve(root, folder));

export function mistakenProgram(build, program) {
  if (program !== "weave" && program !== "turnabout") {
    throw new Error(`no program ${program}: weave or turnabout`);
  }
  const path = `${buildFolder(build)}/tests/mistakes/${program}_mistaken`;
  if (!existsSync(path)) {
    throw new Error(`${path} is not built: build its preset's tests (cmake --workflow --preset NAME)`);
  }
  return path;
}

function environment(id, extra) {
  const env = { ...process.env, ...extra };
  for (const name of ["LISTDEMO_MISTAKE", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"]) {
    if (!(name in extra)) {
      delete env[name];
    }
  }
  if (id) {
    env.LISTDEMO_MISTAKE = id;
  }
  return env;
}

export async function nativeDiagnosis(program, id, { sanitized = "build/sanitize-clang", plain = "build/ci" } = {}) {
  const [sanitizedRun, memcheckRun] = await Promise.all([
    run(mistakenProgram(sanitized, program), [], {
      env: environment(id, sanitizerOptions),
      streams: 2,
      seconds: bounds.sanitizedSeconds,
      bytes: bounds.bytes,
    }),
    run("valgrind", [...memcheckOptions, mistakenProgram(plain, program)], {
      env: environment(id, {}),
      streams: 3,
      seconds: bounds.memcheckSeconds,
      bytes: bounds.bytes,
    }),
  ]);
  const [output, sanitizerReport] = sanitizedRun.streams;
  const [memcheckOutput, , memcheckReport] = memcheckRun.streams;
  const fromSanitizers = readSanitizerReport(sanitizerReport);
  const fromMemcheck = readMemcheckReport(memcheckReport);
  // LeakSanitizer checks at exit, and only when no error stopped the run before.
  const exited = sanitizedRun.bound === null && typeof sanitizedRun.status === "number";
  const sanitizers = {
    ...fromSanitizers,
    leaked: exited && fromSanitizers.fault === null ? (fromSanitizers.leaked ?? 0) : null,
    endless: sanitizedRun.bound !== null,
    bound: sanitizedRun.bound,
    output,
    status: sanitizedRun.status,
    report: sanitizerReport,
    group: sanitizedRun.group,
  };
  const memcheck = {
    ...fromMemcheck,
    leaked: memcheckRun.bound === null ? fromMemcheck.leaked : null,
    endless: memcheckRun.bound !== null,
    bound: memcheckRun.bound,
    output: memcheckOutput,
    status: memcheckRun.status,
    report: memcheckReport,
    group: memcheckRun.group,
  };
  let fault = sanitizers.fault ?? memcheck.fault;
  if (fault !== null && fault.access === null && memcheck.fault !== null) {
    const same = memcheck.fault.file === fault.file && memcheck.fault.line === fault.line;
    fault = { ...fault, access: same ? memcheck.fault.access : null };
  }
  return {
    fault,
    endless: sanitizers.endless,
    leaked: memcheck.leaked ?? sanitizers.leaked,
    unwritten: memcheck.unwritten,
    output,
    status: sanitizers.status,
    tools: { sanitizers, memcheck },
  };
}
