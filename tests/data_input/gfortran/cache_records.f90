! Writes the two records of a data cache as the program's data input
! writes them (sequential unformatted, gfortran framing) and prints the
! bytes of each file as a C++ initialiser for
! tests/data_input/data_cache_test.cpp.  The same data in two caches:
!   cache.unf    as an earlier version wrote it: the arrays whole, with
!                cache_dim 3 (the nmdata_max of its run);
!   cache_n.unf  as the program writes it now: cache_dim 2, the data of
!                the file.
! Both: nmdata_file 2, nm_inp_columns 2, ind_filt_reuse 2, nmblocks_max 2,
! nmblocks_file 1.
program cache_records
  implicit none
  integer, parameter :: ndim = 3, ncol = 2, nbl = 2
  double precision :: values(ndim, ncol), thr(ndim)
  integer :: itime(ndim), blocks(2, nbl)
  integer :: u
  values = reshape([1.5d0, -2.25d0, 0d0, 10d0, 20.125d0, 0d0], [ndim, ncol])
  thr = [911640d0, 911641d0, 0d0]
  itime = [0, -250, 0]
  blocks = reshape([1, 2, 0, 0], [2, nbl])
  open(newunit=u, file='cache.unf', form='unformatted', access='sequential', status='replace')
  write(u) ndim, 2, ncol, 2, nbl, 1
  write(u) values, thr, itime, blocks
  close(u)
  open(newunit=u, file='cache_n.unf', form='unformatted', access='sequential', status='replace')
  write(u) 2, 2, ncol, 2, nbl, 1
  write(u) values(1:2, :), thr(1:2), itime(1:2), blocks
  close(u)
  call print_bytes('cache.unf')
  call print_bytes('cache_n.unf')
contains
  subroutine print_bytes(name)
    character(len=*), intent(in) :: name
    character(len=1), allocatable :: bytes(:)
    integer :: n, k, v
    open(newunit=v, file=name, form='unformatted', access='stream', status='old')
    inquire(unit=v, size=n)
    allocate(bytes(n))
    read(v) bytes
    close(v)
    write(*, '(a)', advance='no') '    '
    do k = 1, n
      write(*, '(i0,a)', advance='no') ichar(bytes(k)), ','
      if (mod(k, 20) == 0 .and. k < n) write(*, '(/,a)', advance='no') '    '
    end do
    write(*, *)
  end subroutine print_bytes
end program cache_records
