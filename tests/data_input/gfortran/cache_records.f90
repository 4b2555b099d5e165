! Writes the two records of a data cache as the program's data input
! writes them (sequential unformatted, gfortran framing) and prints the
! bytes of the file as a C++ initialiser for tests/data_input/data_cache_test.cpp.
! Arrays: cache_dim 3, nmdata_file 2, nm_inp_columns 2, ind_filt_reuse 2,
! nmblocks_max 2, nmblocks_file 1.
program cache_records
  implicit none
  integer, parameter :: ndim = 3, ncol = 2, nbl = 2
  double precision :: values(ndim, ncol), thr(ndim)
  integer :: itime(ndim), blocks(2, nbl)
  integer :: n, k, u
  character(len=1), allocatable :: bytes(:)
  values = reshape([1.5d0, -2.25d0, 0d0, 10d0, 20.125d0, 0d0], [ndim, ncol])
  thr = [911640d0, 911641d0, 0d0]
  itime = [0, -250, 0]
  blocks = reshape([1, 2, 0, 0], [2, nbl])
  open(newunit=u, file='cache.unf', form='unformatted', access='sequential', status='replace')
  write(u) ndim, 2, ncol, 2, nbl, 1
  write(u) values, thr, itime, blocks
  close(u)
  open(newunit=u, file='cache.unf', form='unformatted', access='stream', status='old')
  inquire(unit=u, size=n)
  allocate(bytes(n))
  read(u) bytes
  close(u)
  write(*, '(a)', advance='no') '    '
  do k = 1, n
    write(*, '(i0,a)', advance='no') ichar(bytes(k)), ','
    if (mod(k, 20) == 0 .and. k < n) write(*, '(/,a)', advance='no') '    '
  end do
  write(*, *)
end program cache_records
