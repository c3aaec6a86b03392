#' Threads used for noise
#'
#' Gets or sets the number of threads that grids, sampling, fractals and
#' the seamless functions spread their points over. Every thread count
#' gives the same values, to the last bit.
#'
#' By default half the logical processors are used, or the number the
#' environment variable `NIMBREL2_THREADS` gives. The count never exceeds
#' `OMP_THREAD_LIMIT`, nor 2 under R CMD check's limit on cores, and a
#' process forked from this one (by [parallel::mclapply()], for example)
#' uses one thread, as its siblings share the processors. Small calls run
#' on one thread whatever the setting. Without OpenMP (as on some
#' compilers) there is always one thread.
#'
#' A call hands its points out in small chunks, each thread taking the
#' next as it finishes one, so a thread that shares its core with another
#' program does less of the work instead of holding the others up, and
#' threads that have run out of work wait asleep. So threads that
#' outnumber the free cores cost little: on a machine of 8 cores, one of
#' them kept busy by another program, 8 threads take about as long as 7;
#' the other program shares its core with one of them meanwhile. The
#' default of half the processors leaves the rest to other programs. After
#' a call, the OpenMP runtime lets its idle threads spin for some
#' milliseconds before they sleep; setting `OMP_WAIT_POLICY=passive` in the
#' environment before R starts puts them to sleep at once, for every
#' package that uses OpenMP.
#'
#' @param n `NULL` to get the count, or the number of threads to use from
#'   now on: a whole number, 1 or more, or 0 for every logical processor.
#' @return The number of threads in use: with `n`, the number before,
#'   invisibly.
#' @seealso [noise_simd()] for the instruction set in use.
#' @export
#' @examples
#' noise_threads()
#' old <- noise_threads(1)
#' m <- noise_grid(c(256, 256), seed = 1)
#' noise_threads(old)
#' identical(m, noise_grid(c(256, 256), seed = 1))
noise_threads <- function(n = NULL) {
  call <- environment()
  if (is.null(n)) return(thread_count(NULL))
  if (!(is_whole(n) && length(n) == 1L && n >= 0 && n <= .Machine$integer.max)) {
    abort("{.arg n} must be NULL or a single whole number, 0 or more.", call)
  }
  invisible(thread_count(as.integer(n)))
}

#' Instruction set used for noise
#'
#' Points are evaluated several at a time by one of a few kernels:
#' `"avx512"` (eight points per instruction) and `"avx2"` (four) on x86-64
#' processors that have those instructions, and `"scalar"`, one point at a
#' time, everywhere. The best kernel the processor supports is chosen when
#' the package loads; the environment variable `NIMBREL2_SIMD` (`"auto"`,
#' `"scalar"`, `"avx2"` or `"avx512"`) chooses another, as does this
#' function. A kernel the processor lacks falls back to the best one below
#' it. Every kernel gives the same values, to the last bit; they differ in
#' speed only.
#'
#' When the package loads, it checks itself: a small table of inputs, with
#' the bits every sound build gives for them, goes through the functions
#' that evaluate one point at a time and through every kernel the
#' processor has. A kernel that gives other bits (as one built with flags
#' that fuse multiply-adds does) is set aside: it is never chosen, the best
#' kernel below it that agrees taking its place, and the result of
#' `noise_simd()` names it in its attribute `"set_aside"`. If the
#' one-point functions themselves give other bits, the package warns, once,
#' that its values will differ from other machines', and goes on working.
#'
#' @param kernel `NULL` to get the name of the kernel in use, or the one to
#'   use from now on: `"auto"`, `"scalar"`, `"avx2"` or `"avx512"`.
#' @return The name of the kernel in use: with `kernel`, the one now
#'   chosen, invisibly. When the check at load set kernels aside, the
#'   attribute `"set_aside"` names them.
#' @seealso [noise_threads()] for the number of threads.
#' @export
#' @examples
#' noise_simd()
#' before <- noise_simd()
#' noise_simd("scalar")
#' m <- noise_grid(c(64, 64), seed = 1)
#' noise_simd(before)
#' identical(m, noise_grid(c(64, 64), seed = 1))
noise_simd <- function(kernel = NULL) {
  call <- environment()
  if (is.null(kernel)) return(simd_kernel(NULL))
  kernels <- c("auto", "scalar", "avx2", "avx512")
  if (!(is.character(kernel) && length(kernel) == 1L && kernel %in% kernels)) {
    abort('{.arg kernel} must be NULL, "auto", "scalar", "avx2" or "avx512".', call)
  }
  invisible(simd_kernel(kernel))
}
