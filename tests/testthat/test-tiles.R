test_that("tiles made in separate processes join into the field made in one call", {
  dim <- c(60, 44)
  frequency <- 0.05
  whole <- noise_grid(dim, frequency, type = "smooth", seed = 21)
  rows <- split(seq_len(dim[1]), rep(1:2, each = 30))
  cols <- split(seq_len(dim[2]), rep(1:3, c(15, 15, 14)))
  jobs <- expand.grid(i = seq_along(rows), j = seq_along(cols))
  make_tile <- function(k) {
    r <- rows[[jobs$i[k]]]
    c <- cols[[jobs$j[k]]]
    size <- c(length(r), length(c))
    # The tile's centre, in elements from the field's centre.
    offset <- c(r[1], c[1]) - 1 + (size - dim) / 2
    noise_grid(size, frequency, type = "smooth", seed = 21, origin = offset * frequency)
  }
  tiles <- if (.Platform$OS.type == "unix") {
    parallel::mclapply(seq_len(nrow(jobs)), make_tile, mc.cores = 2)
  } else {
    lapply(seq_len(nrow(jobs)), make_tile)
  }
  field <- matrix(NA_real_, dim[1], dim[2])
  for (k in seq_len(nrow(jobs))) field[rows[[jobs$i[k]]], cols[[jobs$j[k]]]] <- tiles[[k]]
  expect_identical(field, whole)
})
