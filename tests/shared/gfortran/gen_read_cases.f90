! Expected results of formatted READ statements, produced by gfortran.
!
! Each case writes its records to a scratch file, reads them with one READ
! statement and prints one C++ table row
!   {"format", {records}, {values read}, records used},
! for tests/shared/format_read_test.cpp; "records used" is how many records
! the statement consumed (found by counting the records left after it).
! The error cases print  {"format", "record", kind, column, "field"},  after
! checking that gfortran refuses the field.  Build and run: see README.md.
module read_case_tools
  use, intrinsic :: ieee_arithmetic
  implicit none
  integer, parameter :: u = 22
  character(len=*), parameter :: scratch = 'gen_read_cases.tmp'
  integer :: nrec
contains
  function cxx(s) result(r)
    character(len=*), intent(in) :: s
    character(len=:), allocatable :: r
    integer :: i
    r = '"'
    do i = 1, len(s)
      select case (s(i:i))
      case ('"')
        r = r // '\"'
      case ('\')
        r = r // '\\'
      case default
        r = r // s(i:i)
      end select
    end do
    r = r // '"'
  end function

  ! Start a case: the records into the scratch file, opened for reading.
  subroutine put(f, r1, r2, r3)
    character(len=*), intent(in) :: f, r1
    character(len=*), intent(in), optional :: r2, r3
    character(len=:), allocatable :: recs
    open(u, file=scratch, status='replace', form='formatted')
    write(u, '(a)') r1
    recs = cxx(r1)
    nrec = 1
    if (present(r2)) then
      write(u, '(a)') r2
      recs = recs // ', ' // cxx(r2)
      nrec = 2
    end if
    if (present(r3)) then
      write(u, '(a)') r3
      recs = recs // ', ' // cxx(r3)
      nrec = 3
    end if
    close(u)
    open(u, file=scratch, status='old', action='read', form='formatted')
    write(*, '(a)', advance='no') '    {' // cxx(f) // ', {' // recs // '}, {'
  end subroutine

  subroutine vi(i)
    integer, intent(in) :: i
    if (i == -huge(i) - 1) then
      write(*, '(a)', advance='no') 'INT32_MIN, '
    else
      write(*, '(i0,a)', advance='no') i, ', '
    end if
  end subroutine

  subroutine vd(x)
    real(8), intent(in) :: x
    character(len=40) :: t
    if (ieee_is_nan(x)) then
      t = 'nan'
    else if (.not. ieee_is_finite(x)) then
      t = merge('-inf', ' inf', x < 0)
    else
      write(t, '(es25.17e3)') x
    end if
    write(*, '(2a)', advance='no') trim(adjustl(t)), ', '
  end subroutine

  subroutine vf(x)
    real(4), intent(in) :: x
    character(len=40) :: t
    if (.not. ieee_is_finite(x)) then
      write(*, '(2a)', advance='no') trim(adjustl(merge('-inff', ' inff', x < 0))), ', '
      return
    end if
    write(t, '(es16.8e2)') x
    write(*, '(3a)', advance='no') trim(adjustl(t)), 'f', ', '
  end subroutine

  subroutine vt(s)
    character(len=*), intent(in) :: s
    write(*, '(2a)', advance='no') cxx(s), ', '
  end subroutine

  ! End a case: the number of records the statement used.
  subroutine fin(ios, msg)
    integer, intent(in) :: ios
    character(len=*), intent(in) :: msg
    character(len=200) :: line
    integer :: left, k
    left = 0
    do
      read(u, '(a)', iostat=k) line
      if (k /= 0) exit
      left = left + 1
    end do
    close(u, status='delete')
    write(*, '(a,i0,a)', advance='no') '}, ', nrec - left, '},'
    if (ios /= 0) write(*, '(2a)', advance='no') '  // gfortran refused: ', trim(msg)
    write(*, '(a)') ''
  end subroutine

  ! An integer field that gfortran refuses: the field is record(col:col+w-1)
  ! and the record is read into n integers.
  subroutine bad_i(f, rec, col, w, n)
    character(len=*), intent(in) :: f, rec
    integer, intent(in) :: col, w
    integer, intent(in), optional :: n
    integer :: iv(6), ios, m
    character(len=200) :: msg, padded
    m = 1
    if (present(n)) m = n
    read(rec, f, iostat=ios, iomsg=msg) iv(1:m)
    padded = rec
    call bad_row(f, rec, 'i', col, padded(col:col + w - 1), ios, msg)
  end subroutine

  subroutine bad_d(f, rec, col, w)
    character(len=*), intent(in) :: f, rec
    integer, intent(in) :: col, w
    real(8) :: x
    integer :: ios
    character(len=200) :: msg, padded
    read(rec, f, iostat=ios, iomsg=msg) x
    padded = rec
    call bad_row(f, rec, 'd', col, padded(col:col + w - 1), ios, msg)
  end subroutine

  subroutine bad_row(f, rec, kind, col, field, ios, msg)
    character(len=*), intent(in) :: f, rec, kind, field, msg
    integer, intent(in) :: col, ios
    if (ios == 0) then
      write(*, '(a)') '    // gfortran accepted ' // cxx(rec) // ' with ' // cxx(f)
    else
      write(*, '(a,i0,a)') '    {' // cxx(f) // ', ' // cxx(rec) // ', ''' // kind // ''', ', col, &
        ', ' // cxx(field) // '},  // ' // trim(msg)
    end if
  end subroutine
end module

program gen_read_cases
  use read_case_tools
  implicit none
  character(len=:), allocatable :: f
  character(len=200) :: msg
  integer :: ios, i1, i2, i3, i4, i5, i6
  real(8) :: x1, x2
  real(4) :: y1
  character(len=4) :: s4, t4, u4
  character(len=6) :: s6
  character(len=15) :: s15

  ! --- Iw: blanks ignored, blank field 0, leading sign
  f = '(i5)'
  call put(f, '  1 2'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, '     '); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, ''); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, ' -12'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, '- 1'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, '   +7'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  call put(f, '1234567'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i2)'
  call put(f, '1 '); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i11)'
  call put(f, '-2147483648'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i10)'
  call put(f, '2147483647'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)

  ! --- Fw.d: implied decimals, exponents, empty mantissa, Inf and NaN
  f = '(f7.2)'
  call put(f, '  12345'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '  1 2'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, ' 123.4 '); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '  -.5'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1e5'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1d2'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1.5D-3'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1.5 e 3'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1.5E+03'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '-'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '.'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, 'e5'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '+-1'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '       '); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '-0.0'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '  inf'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, 'NaN'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f6.0)'
  call put(f, '1.5-3'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '2.5+2'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f10.0)'
  call put(f, '      1234'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '-Infinity'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '   1e-310'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '   1e-400'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  ! past the range of a double: Infinity with the sign of the number
  call put(f, '  -1e-400'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '    1e400'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '   -1e400'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '  1.8e308'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '1.79e308'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f10.3)'
  call put(f, '    1e400'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f400.3)'
  call put(f, repeat('9', 400)); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f22.0)'
  call put(f, '12.345678901234567890'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  f = '(f10.3)'
  call put(f, '981.123456'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  call put(f, '   -123456'); read(u, f, iostat=ios, iomsg=msg) x1; call vd(x1); call fin(ios, msg)
  ! single precision: converted straight to float
  f = '(f10.0)'
  call put(f, '0.1'); read(u, f, iostat=ios, iomsg=msg) y1; call vf(y1); call fin(ios, msg)
  call put(f, '16777217'); read(u, f, iostat=ios, iomsg=msg) y1; call vf(y1); call fin(ios, msg)
  f = '(f10.4)'
  call put(f, '   9812345'); read(u, f, iostat=ios, iomsg=msg) y1; call vf(y1); call fin(ios, msg)
  f = '(f10.0)'
  call put(f, '     1e39'); read(u, f, iostat=ios, iomsg=msg) y1; call vf(y1); call fin(ios, msg)
  call put(f, '    -1e39'); read(u, f, iostat=ios, iomsg=msg) y1; call vf(y1); call fin(ios, msg)

  ! --- A and Aw into texts of fixed length
  f = '(a)'
  call put(f, 'abcdefghij'); read(u, f, iostat=ios, iomsg=msg) s4; call vt(s4); call fin(ios, msg)
  f = '(a6)'
  call put(f, 'abcdefghij'); read(u, f, iostat=ios, iomsg=msg) s4; call vt(s4); call fin(ios, msg)
  f = '(a2)'
  call put(f, 'abcdefghij'); read(u, f, iostat=ios, iomsg=msg) s4; call vt(s4); call fin(ios, msg)
  f = '(a2,a)'
  call put(f, 'abcdefghij'); read(u, f, iostat=ios, iomsg=msg) s4, s6; call vt(s4); call vt(s6); call fin(ios, msg)
  f = '(a,a)'
  call put(f, 'abc'); read(u, f, iostat=ios, iomsg=msg) s4, s6; call vt(s4); call vt(s6); call fin(ios, msg)
  f = '(2x,a3,1x,a4)'
  call put(f, 'abcdefghij'); read(u, f, iostat=ios, iomsg=msg) s4, s6; call vt(s4); call vt(s6); call fin(ios, msg)
  f = '(8x,3(4x,a4))'
  call put(f, 'HRMISE      M2      S2  K1'); read(u, f, iostat=ios, iomsg=msg) s4, t4, u4
  call vt(s4); call vt(t4); call vt(u4); call fin(ios, msg)
  f = '(a15)'
  call put(f, '20040102 120030'); read(u, f, iostat=ios, iomsg=msg) s15; call vt(s15); call fin(ios, msg)

  ! --- several fields, nX, groups, short records
  f = '(8X,I4,5(1X,I2))'
  call put(f, 'xxxxxxxx2004 01 02 03 04 05'); read(u, f, iostat=ios, iomsg=msg) i1, i2, i3, i4, i5, i6
  call vi(i1); call vi(i2); call vi(i3); call vi(i4); call vi(i5); call vi(i6); call fin(ios, msg)
  call put(f, 'xxxxxxxx2004  1 2'); read(u, f, iostat=ios, iomsg=msg) i1, i2, i3, i4, i5, i6
  call vi(i1); call vi(i2); call vi(i3); call vi(i4); call vi(i5); call vi(i6); call fin(ios, msg)
  f = '(32X,F10.0)'
  call put(f, '20040102 120030 marker text      981.1234 and more text after it'); read(u, f, iostat=ios, iomsg=msg) x1
  call vd(x1); call fin(ios, msg)
  f = '(i4,2i2,i3,2i2)'
  call put(f, '20040102 30405'); read(u, f, iostat=ios, iomsg=msg) i1, i2, i3, i4, i5, i6
  call vi(i1); call vi(i2); call vi(i3); call vi(i4); call vi(i5); call vi(i6); call fin(ios, msg)
  f = '(f10.3,i5)'
  call put(f, '     1.5'); read(u, f, iostat=ios, iomsg=msg) x1, i1; call vd(x1); call vi(i1); call fin(ios, msg)
  f = '(i4, (f9.5,f9.6))'
  call put(f, '   1  1.00000 2.000000', '  3.00000 4.000000'); read(u, f, iostat=ios, iomsg=msg) i1, x1, x2, y1
  call vi(i1); call vd(x1); call vd(x2); call vf(y1); call fin(ios, msg)

  ! --- records: "/", reversion, the end of the statement
  f = '(i4,/,i4)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1, i2; call vi(i1); call vi(i2); call fin(ios, msg)
  f = '(i4)'
  call put(f, '   1   2', '   3', '   4'); read(u, f, iostat=ios, iomsg=msg) i1, i2, i3
  call vi(i1); call vi(i2); call vi(i3); call fin(ios, msg)
  f = '(i4,(i4))'
  call put(f, '   1   2   3', '   4   5', '   6'); read(u, f, iostat=ios, iomsg=msg) i1, i2, i3, i4
  call vi(i1); call vi(i2); call vi(i3); call vi(i4); call fin(ios, msg)
  f = '(i4,/)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i4,2x,/)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i4,:,/)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(3i4)'
  call put(f, '   1   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1, i2; call vi(i1); call vi(i2); call fin(ios, msg)
  f = '(/,i4)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1; call vi(i1); call fin(ios, msg)
  f = '(i4,2/,i4)'
  call put(f, '   1', '   2', '   3'); read(u, f, iostat=ios, iomsg=msg) i1, i2; call vi(i1); call vi(i2); call fin(ios, msg)

  write(*, '(a)') ''
  write(*, '(a)') '    // error rows'
  call bad_i('(i5)', '1.5e', 1, 5)
  call bad_i('(i5)', '    x', 1, 5)
  call bad_i('(i5)', '-', 1, 5)
  call bad_i('(i5)', '  +  ', 1, 5)
  call bad_i('(i5)', '1,5', 1, 5)
  call bad_i('(i5)', '1e5', 1, 5)
  call bad_i('(i5)', '+-1', 1, 5)
  call bad_i('(i10)', '2147483648', 1, 10)
  call bad_i('(i11)', '-2147483649', 1, 11)
  call bad_i('(i4,i4)', '   1  x2', 5, 4, 2)
  call bad_i('(8X,I4,5(1X,I2))', 'xxxxxxxx2004 01 0a 03 04 05', 17, 2, 6)
  call bad_d('(f7.2)', '1.5e', 1, 7)
  call bad_d('(f7.2)', '1.5+', 1, 7)
  call bad_d('(f7.2)', '1.5e+', 1, 7)
  call bad_d('(f7.2)', 'x', 1, 7)
  call bad_d('(f7.2)', '1.2.3', 1, 7)
  call bad_d('(f7.2)', '1,5', 1, 7)
  call bad_d('(f7.2)', '1.5e3x', 1, 7)
  call bad_d('(f7.2)', '1.5e3.1', 1, 7)
  call bad_d('(f7.2)', '12-3-4', 1, 7)
  call bad_d('(f7.2)', 'infx', 1, 7)
  call bad_d('(32X,F10.0)', '20040102 120030 marker text      981.12O4', 33, 10)
end program
