;; The observer of the page's module. The module calls it wherever the list code stores, loads
;; through a pointer, or enters or leaves one of its functions (observe/instrument.mjs keeps those
;; calls of binaryen's instrumentation and no other), with the site's number. Each call becomes a
;; record in the module's trace log, in its own memory, in the order the accesses are made:
;;   a store   its site, the address written and the value written
;;   a load    its site and the address read
;;   an entry or an exit of a list function, or a call of free in it   its log number with the
;;                                            top bit set
;; The log is the TraceLog of observe/trace_log.hpp; observe() is given its address, and until then
;; every call passes straight through. Field offsets:
;;    0 count of records        4 capacity           8 the records (12 bytes each)
;;   12 log flags, by log number: 1 for an entry, 2 for an exit, 3 for a call of free
;;   16 number of log flags    20 list functions running
;;   24 pending stores         28 their addresses (16)
(module
  (import "env" "memory" (memory 1))
  ;; Called when the log is full: it does not return (the page ends the run there).
  (import "trace" "full" (func $full))

  (global $log (mut i32) (i32.const 0))

  (func (export "observe") (param $log i32)
    (global.set $log (local.get $log)))

  (func $append (param $site i32) (param $address i32) (param $value i32)
    (local $count i32)
    (local $record i32)
    (local.set $count (i32.load (global.get $log)))
    (if (i32.ge_u (local.get $count) (i32.load offset=4 (global.get $log)))
      (then (call $full)))
    (local.set $record
      (i32.add (i32.load offset=8 (global.get $log)) (i32.mul (local.get $count) (i32.const 12))))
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

  (func (export "store_ptr") (param $id i32) (param $bytes i32) (param $offset i32) (param $ptr i32)
                             (result i32)
    (if (global.get $log)
      (then (call $push (i32.add (local.get $ptr) (local.get $offset)))))
    (local.get $ptr))

  (func (export "store_val_i32") (param $id i32) (param $value i32) (result i32)
    (if (global.get $log)
      (then (call $append (local.get $id) (call $pop) (local.get $value))))
    (local.get $value))

  (func (export "load_ptr") (param $id i32) (param $bytes i32) (param $offset i32) (param $ptr i32)
                            (result i32)
    (if (global.get $log)
      (then (call $append (local.get $id) (i32.add (local.get $ptr) (local.get $offset))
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
    (if (i32.eqz (global.get $log))
      (then (return)))
    (if (i32.ge_u (local.get $id) (i32.load offset=16 (global.get $log)))
      (then (return)))
    (local.set $flag (i32.load8_u (i32.add (i32.load offset=12 (global.get $log)) (local.get $id))))
    (if (i32.eqz (local.get $flag))
      (then (return)))
    (call $append (i32.or (local.get $id) (i32.const 0x80000000)) (i32.const 0) (i32.const 0))
    ;; A call of free neither enters nor leaves a list function.
    (if (i32.eq (local.get $flag) (i32.const 3))
      (then (return)))
    (i32.store offset=20 (global.get $log)
      (i32.add (i32.load offset=20 (global.get $log))
               (select (i32.const 1) (i32.const -1) (i32.eq (local.get $flag) (i32.const 1)))))))
