;; The observer of the page's module. The module calls it wherever the list code stores, loads
;; through a pointer, or enters or leaves one of its functions (observe/instrument.mjs keeps those
;; calls of binaryen's instrumentation and no other), with the site's number. Each call becomes a
;; record in the module's trace log, in its own memory, in the order the accesses are made:
;;   a store   its site, the address written and the value written
;;   a load    its site and the address read
;;   an entry or an exit of a list function, or a call of free in it   its log number with the
;;                                            top bit set
;; Before a load or a store is made, it checks that it lands where the list code may read or write:
;; the stack, a node the list code allocated and has not released, or (a load) the program's own
;; data. Anything else, a read or a write through null, of a released node or of memory that is no
;; node of its, is recorded with the stop bit and stops the run there, before it is made, as a
;; native run would crash there: nothing the list code does can land in the page's own memory.
;; The log is the TraceLog of observe/trace_log.hpp; observe() is given its address, and until then
;; every call passes straight through. Field offsets:
;;    0 count of records        4 capacity           8 the records (12 bytes each)
;;   12 log flags, by log number: 1 for an entry, 2 for an exit, 3 for a call of free
;;   16 number of log flags    20 list functions running
;;   24 pending stores         28 their addresses (16)
;;   92 the blocks the list code allocated (8 bytes each: address, 1 live or 2 released)
;;   96 the blocks' mask      100 the stack's low end     104 its high end
;;  108 the data's low end    112 its high end            116 the bytes of a node
;;  120 why the run stopped   124 1 while a call of free of the list code's is under way
;;  128 the head pointers' low end                    132 their high end
;;  140 the turns of the list code's loops since its last record
(module
  (import "env" "memory" (memory 1))
  ;; Called when the log is full, and where an access stops the run: neither returns (the page ends
  ;; the run there).
  (import "trace" "full" (func $full))
  (import "trace" "fault" (func $fault))

  (global $log (mut i32) (i32.const 0))

  (func (export "observe") (param $log i32)
    (global.set $log (local.get $log)))

  (func $append (param $site i32) (param $address i32) (param $value i32)
    (local $count i32)
    (local $record i32)
    (local.set $count (i32.load (global.get $log)))
    (if (i32.ge_u (local.get $count) (i32.load offset=4 (global.get $log)))
      (then
        (i32.store offset=120 (global.get $log) (i32.const 6))
        (call $full)))
    (local.set $record
      (i32.add (i32.load offset=8 (global.get $log)) (i32.mul (local.get $count) (i32.const 12))))
    (i32.store offset=140 (global.get $log) (i32.const 0))
    (i32.store (local.get $record) (local.get $site))
    (i32.store offset=4 (local.get $record) (local.get $address))
    (i32.store offset=8 (local.get $record) (local.get $value))
    (i32.store (global.get $log) (i32.add (local.get $count) (i32.const 1))))

  ;; A store's address comes before its value, and a value may hold another store: the addresses
  ;; wait on a stack.
  (func $push (param $address i32)
    (local $pending i32)
    (local.set $pending (i32.load offset=24 (global.get $log)))
    (if (i32.ge_u (local.get $pending) (i32.const 16))
      (then (unreachable)))
    (i32.store offset=28
      (i32.add (global.get $log) (i32.shl (local.get $pending) (i32.const 2)))
      (local.get $address))
    (i32.store offset=24 (global.get $log) (i32.add (local.get $pending) (i32.const 1))))

  (func $pop (result i32)
    (local $pending i32)
    (local.set $pending (i32.sub (i32.load offset=24 (global.get $log)) (i32.const 1)))
    (i32.store offset=24 (global.get $log) (local.get $pending))
    (i32.load offset=28
      (i32.add (global.get $log) (i32.shl (local.get $pending) (i32.const 2)))))

  ;; The state of the block at `ptr` in the log's table: 0 none, 1 live, 2 released.
  (func $blockState (param $ptr i32) (result i32)
    (local $at i32)
    (local $entry i32)
    (if (i32.eqz (i32.load offset=92 (global.get $log)))
      (then (return (i32.const 0))))
    (local.set $at (i32.and (i32.shr_u (local.get $ptr) (i32.const 3))
                            (i32.load offset=96 (global.get $log))))
    (loop $probe
      (local.set $entry (i32.add (i32.load offset=92 (global.get $log))
                                 (i32.shl (local.get $at) (i32.const 3))))
      (if (i32.eqz (i32.load (local.get $entry)))
        (then (return (i32.const 0))))
      (if (i32.eq (i32.load (local.get $entry)) (local.get $ptr))
        (then (return (i32.load offset=4 (local.get $entry)))))
      (local.set $at (i32.and (i32.add (local.get $at) (i32.const 1))
                              (i32.load offset=96 (global.get $log))))
      (br $probe))
    (i32.const 0))

  ;; Whether [address, address + bytes) lies in [low, high).
  (func $within (param $address i32) (param $bytes i32) (param $low i32) (param $high i32)
                (result i32)
    (i32.and (i32.ge_u (local.get $address) (local.get $low))
             (i32.le_u (i32.add (local.get $address) (local.get $bytes)) (local.get $high))))

  ;; Lets the access of `bytes` at `ptr` + `offset` through, or records it with the stop bit and
  ;; stops the run.
  (func $check (param $site i32) (param $ptr i32) (param $offset i32) (param $bytes i32)
               (param $store i32)
    (local $address i32)
    (local $state i32)
    (local.set $address (i32.add (local.get $ptr) (local.get $offset)))
    (if (call $within (local.get $address) (local.get $bytes)
                      (i32.load offset=100 (global.get $log)) (i32.load offset=104 (global.get $log)))
      (then (return)))
    (if (call $within (local.get $address) (local.get $bytes)
                      (i32.load offset=128 (global.get $log)) (i32.load offset=132 (global.get $log)))
      (then (return)))
    (local.set $state (call $blockState (local.get $ptr)))
    (if (i32.and (i32.eq (local.get $state) (i32.const 1))
                 (i32.le_u (i32.add (local.get $offset) (local.get $bytes))
                           (i32.load offset=116 (global.get $log))))
      (then (return)))
    (if (i32.and (i32.eqz (local.get $store))
                 (call $within (local.get $address) (local.get $bytes)
                               (i32.load offset=108 (global.get $log))
                               (i32.load offset=112 (global.get $log))))
      (then (return)))
    (i32.store offset=120 (global.get $log)
      (select (i32.const 1)
              (select (i32.const 2) (i32.const 3) (i32.eq (local.get $state) (i32.const 2)))
              (i32.lt_u (local.get $address) (i32.const 4096))))
    (call $append (i32.or (local.get $site) (i32.const 0x40000000)) (local.get $address)
                  (i32.const 0))
    (call $fault))

  (func (export "store_ptr") (param $id i32) (param $bytes i32) (param $offset i32) (param $ptr i32)
                             (result i32)
    (if (global.get $log)
      (then
        (call $check (local.get $id) (local.get $ptr) (local.get $offset) (local.get $bytes)
                     (i32.const 1))
        (call $push (i32.add (local.get $ptr) (local.get $offset)))))
    (local.get $ptr))

  (func (export "store_val_i32") (param $id i32) (param $value i32) (result i32)
    (if (global.get $log)
      (then (call $append (local.get $id) (call $pop) (local.get $value))))
    (local.get $value))

  (func (export "load_ptr") (param $id i32) (param $bytes i32) (param $offset i32) (param $ptr i32)
                            (result i32)
    (if (global.get $log)
      (then
        (call $check (local.get $id) (local.get $ptr) (local.get $offset) (local.get $bytes)
                     (i32.const 0))
        (call $append (local.get $id) (i32.add (local.get $ptr) (local.get $offset))
                      (i32.const 0))))
    (local.get $ptr))

  ;; The values of loads, and stores of other kinds, which the module declares and does not call.
  (func (export "load_val_i32") (param i32) (param $value i32) (result i32) (local.get $value))
  (func (export "load_val_i64") (param i32) (param $value i64) (result i64) (local.get $value))
  (func (export "load_val_f32") (param i32) (param $value f32) (result f32) (local.get $value))
  (func (export "load_val_f64") (param i32) (param $value f64) (result f64) (local.get $value))
  (func (export "store_val_i64") (param i32) (param $value i64) (result i64) (local.get $value))
  (func (export "store_val_f32") (param i32) (param $value f32) (result f32) (local.get $value))
  (func (export "store_val_f64") (param i32) (param $value f64) (result f64) (local.get $value))

  (func (export "log_execution") (param $id i32)
    (local $flag i32)
    (local $turns i32)
    (if (i32.eqz (global.get $log))
      (then (return)))
    ;; A turn of a loop of the list code (log 0x7fffffff, observe/instrument.mjs): a loop that turns
    ;; as many times as the log holds records, and records nothing, is stopped (Stop::Turning).
    (if (i32.eq (local.get $id) (i32.const 0x7fffffff))
      (then
        (local.set $turns (i32.add (i32.load offset=140 (global.get $log)) (i32.const 1)))
        (i32.store offset=140 (global.get $log) (local.get $turns))
        (if (i32.ge_u (local.get $turns) (i32.load offset=4 (global.get $log)))
          (then
            (i32.store offset=120 (global.get $log) (i32.const 7))
            (call $full)))
        (return)))
    (if (i32.ge_u (local.get $id) (i32.load offset=16 (global.get $log)))
      (then (return)))
    (local.set $flag (i32.load8_u (i32.add (i32.load offset=12 (global.get $log)) (local.get $id))))
    (if (i32.eqz (local.get $flag))
      (then (return)))
    (call $append (i32.or (local.get $id) (i32.const 0x80000000)) (i32.const 0) (i32.const 0))
    ;; A call of free neither enters nor leaves a list function; the release it makes comes next.
    (if (i32.eq (local.get $flag) (i32.const 3))
      (then
        (i32.store offset=124 (global.get $log) (i32.const 1))
        (return)))
    (i32.store offset=20 (global.get $log)
      (i32.add (i32.load offset=20 (global.get $log))
               (select (i32.const 1) (i32.const -1) (i32.eq (local.get $flag) (i32.const 1)))))))
