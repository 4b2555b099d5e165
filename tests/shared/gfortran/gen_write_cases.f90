! Expected outputs of formatted WRITE statements, produced by gfortran.
!
! Each case writes one statement to a scratch file, reads the file back as
! bytes and prints one C++ table row  {"format", {values}, "bytes"},  for
! tests/shared/format_write_test.cpp.  The values text is the C++ spelling of
! the items written.  Build and run: see README.md in this folder.
module write_case_tools
  implicit none
  integer, parameter :: u = 21
  character(len=*), parameter :: scratch = 'gen_write_cases.tmp'
contains
  ! Start a case: a fresh scratch file.
  subroutine o()
    open(u, file=scratch, status='replace', form='formatted')
  end subroutine

  ! C++ string literal of s.
  function cxx(s) result(r)
    character(len=*), intent(in) :: s
    character(len=:), allocatable :: r
    integer :: i
    r = '"'
    do i = 1, len(s)
      select case (s(i:i))
      case (achar(10))
        r = r // '\n'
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

  ! End a case: print the row with the bytes the statement wrote.
  subroutine c(f, vals)
    character(len=*), intent(in) :: f, vals
    character(len=:), allocatable :: bytes
    integer :: n
    close(u)
    open(u, file=scratch, access='stream', form='unformatted', status='old')
    inquire(u, size=n)
    allocate(character(len=n) :: bytes)
    if (n > 0) read(u) bytes
    close(u, status='delete')
    write(*, '(a)') '    {' // cxx(f) // ', {' // vals // '}, ' // cxx(bytes) // '},'
  end subroutine
end module

program gen_write_cases
  use, intrinsic :: ieee_arithmetic
  use write_case_tools
  implicit none
  character(len=:), allocatable :: f
  real(8) :: nz, inf, nan
  integer :: k
  nz = sign(0d0, -1d0)
  inf = ieee_value(1d0, ieee_positive_inf)
  nan = ieee_value(1d0, ieee_quiet_nan)

  ! --- Iw and Iw.m
  f = '(i5)';   call o(); write(u, f) 42;   call c(f, '42')
  f = '(i5)';   call o(); write(u, f) -42;  call c(f, '-42')
  f = '(i1)';   call o(); write(u, f) 0;    call c(f, '0')
  f = '(i1)';   call o(); write(u, f) -1;   call c(f, '-1')
  f = '(i3)';   call o(); write(u, f) 1000; call c(f, '1000')
  f = '(i3.2)'; call o(); write(u, f) -5;   call c(f, '-5')
  f = '(i2.2)'; call o(); write(u, f) -5;   call c(f, '-5')
  f = '(i2.2)'; call o(); write(u, f) 5;    call c(f, '5')
  f = '(i4.4)'; call o(); write(u, f) 12;   call c(f, '12')
  f = '(i5.0)'; call o(); write(u, f) 0;    call c(f, '0')
  f = '(i5.0)'; call o(); write(u, f) 3;    call c(f, '3')
  f = '(i0)';   call o(); write(u, f) -123; call c(f, '-123')
  f = '(i11)';  call o(); write(u, f) -huge(k) - 1; call c(f, '-2147483647 - 1')
  f = '(i10)';  call o(); write(u, f) -huge(k) - 1; call c(f, '-2147483647 - 1')
  f = '(i4,2i2.2,i3.2,2i2.2)'; call o(); write(u, f) 2004, 1, 2, 3, 4, 5; call c(f, '2004, 1, 2, 3, 4, 5')

  ! --- Fw.d: rounding from the binary value, ties to even
  f = '(f4.1)';  call o(); write(u, f) 0.25d0;  call c(f, '0.25')
  f = '(f4.1)';  call o(); write(u, f) 0.45d0;  call c(f, '0.45')
  f = '(f5.1)';  call o(); write(u, f) 0.05d0;  call c(f, '0.05')
  f = '(f5.1)';  call o(); write(u, f) -0.05d0; call c(f, '-0.05')
  f = '(f6.2)';  call o(); write(u, f) 2.675d0; call c(f, '2.675')
  f = '(f3.0)';  call o(); write(u, f) 0.5d0;   call c(f, '0.5')
  f = '(f3.0)';  call o(); write(u, f) 1.5d0;   call c(f, '1.5')
  f = '(f3.0)';  call o(); write(u, f) 2.5d0;   call c(f, '2.5')
  f = '(f6.2)';  call o(); write(u, f) 0.125d0; call c(f, '0.125')
  f = '(f6.2)';  call o(); write(u, f) 0.375d0; call c(f, '0.375')
  f = '(f8.3)';  call o(); write(u, f) 9999.9995d0; call c(f, '9999.9995')
  f = '(f8.3)';  call o(); write(u, f) 999.9996d0;  call c(f, '999.9996')
  f = '(f10.3)'; call o(); write(u, f) 1.0005d0;    call c(f, '1.0005')
  f = '(f20.15)'; call o(); write(u, f) 0.1d0;      call c(f, '0.1')
  f = '(f25.20)'; call o(); write(u, f) 1d-5;       call c(f, '1e-5')
  f = '(f25.20)'; call o(); write(u, f) 0.1d0;      call c(f, '0.1')
  f = '(f30.1)';  call o(); write(u, f) 1d25;       call c(f, '1e25')
  f = '(f8.0)';   call o(); write(u, f) 123456.5d0; call c(f, '123456.5')
  f = '(f12.9)';  call o(); write(u, f) 0.1;        call c(f, '0.1f')
  f = '(f13.6)'; call o(); write(u, f) -1234.5678915d0; call c(f, '-1234.5678915')
  f = '(f12.1)'; call o(); write(u, f) -123456789.25d0; call c(f, '-123456789.25')
  ! --- Fw.d: the leading zero, the minus of zero, Fw.0, fields too narrow
  f = '(f4.3)';  call o(); write(u, f) 0.5d0;  call c(f, '0.5')
  f = '(f5.3)';  call o(); write(u, f) 0.5d0;  call c(f, '0.5')
  f = '(f5.3)';  call o(); write(u, f) -0.5d0; call c(f, '-0.5')
  f = '(f4.3)';  call o(); write(u, f) -0.5d0; call c(f, '-0.5')
  f = '(f3.1)';  call o(); write(u, f) -0.04d0; call c(f, '-0.04')
  f = '(f4.1)';  call o(); write(u, f) -0.04d0; call c(f, '-0.04')
  f = '(f2.1)';  call o(); write(u, f) 0.04d0; call c(f, '0.04')
  f = '(f10.3)'; call o(); write(u, f) nz;     call c(f, '-0.0')
  f = '(f10.3)'; call o(); write(u, f) 0d0;    call c(f, '0.0')
  f = '(f16.4)'; call o(); write(u, f) -0.00001d0; call c(f, '-0.00001')
  f = '(f9.0)';  call o(); write(u, f) 12345.4d0;  call c(f, '12345.4')
  f = '(f9.0)';  call o(); write(u, f) -12345.6d0; call c(f, '-12345.6')
  f = '(f2.0)';  call o(); write(u, f) 0.4d0;  call c(f, '0.4')
  f = '(f1.0)';  call o(); write(u, f) 0.4d0;  call c(f, '0.4')
  f = '(f2.0)';  call o(); write(u, f) -0.4d0; call c(f, '-0.4')
  f = '(f3.0)';  call o(); write(u, f) -0.4d0; call c(f, '-0.4')
  f = '(f1.0)';  call o(); write(u, f) 5d0;    call c(f, '5.0')
  f = '(f0.3)';  call o(); write(u, f) -0.25d0; call c(f, '-0.25')
  f = '(f0.3)';  call o(); write(u, f) 123.4567d0; call c(f, '123.4567')
  f = '(f16.4)'; call o(); write(u, f) 1d12;   call c(f, '1e12')
  f = '(f16.4)'; call o(); write(u, f) 1d10;   call c(f, '1e10')
  f = '(f10.3)'; call o(); write(u, f) 123456.789d0;  call c(f, '123456.789')
  f = '(f10.3)'; call o(); write(u, f) 1234567.5d0;   call c(f, '1234567.5')
  f = '(f10.3)'; call o(); write(u, f) -12345.6789d0; call c(f, '-12345.6789')
  f = '(f12.3)'; call o(); write(u, f) 1d300;  call c(f, '1e300')
  f = '(f8.3)';  call o(); write(u, f) 1d-300; call c(f, '1e-300')
  ! --- Infinity and NaN
  f = '(f8.3)';  call o(); write(u, f) inf;  call c(f, 'inf')
  f = '(f7.3)';  call o(); write(u, f) inf;  call c(f, 'inf')
  f = '(f3.0)';  call o(); write(u, f) inf;  call c(f, 'inf')
  f = '(f2.0)';  call o(); write(u, f) inf;  call c(f, 'inf')
  f = '(f9.3)';  call o(); write(u, f) -inf; call c(f, '-inf')
  f = '(f8.3)';  call o(); write(u, f) -inf; call c(f, '-inf')
  f = '(f4.0)';  call o(); write(u, f) -inf; call c(f, '-inf')
  f = '(f3.0)';  call o(); write(u, f) -inf; call c(f, '-inf')
  f = '(f5.2)';  call o(); write(u, f) nan;  call c(f, 'nan')
  f = '(f3.0)';  call o(); write(u, f) nan;  call c(f, 'nan')
  f = '(f2.1)';  call o(); write(u, f) nan;  call c(f, 'nan')

  ! --- A and Aw
  f = '(a)';    call o(); write(u, f) 'ab  ';   call c(f, '"ab  "')
  f = '(a)';    call o(); write(u, f) '';       call c(f, '""')
  f = '(a5)';   call o(); write(u, f) 'ab';     call c(f, '"ab"')
  f = '(a3)';   call o(); write(u, f) 'abcdef'; call c(f, '"abcdef"')
  f = '(a4)';   call o(); write(u, f) 'abcd';   call c(f, '"abcd"')
  f = '(a33,a46)'; call o(); write(u, f) 'c:\data\', 'rec1.dat'; call c(f, 'R"(c:\data\)", "rec1.dat"')

  ! --- nX: blanks only before something written in the same record
  f = '(1x,a)';    call o(); write(u, f) 'x';      call c(f, '"x"')
  f = '(1x,a)';    call o(); write(u, f) '';       call c(f, '""')
  f = '(1x,a)';    call o(); write(u, f);          call c(f, '')
  f = '(a,2x)';    call o(); write(u, f) 'x';      call c(f, '"x"')
  f = '(a,2x,i3)'; call o(); write(u, f) 'x';      call c(f, '"x"')
  f = '(a,2x,i3)'; call o(); write(u, f) 'x', 7;   call c(f, '"x", 7')
  f = '(a,2x,''b'')'; call o(); write(u, f) 'x';   call c(f, '"x"')
  f = '(a,2x,/,a)';   call o(); write(u, f) 'x', 'y'; call c(f, '"x", "y"')
  f = '(x,a)';     call o(); write(u, f) 'x';      call c(f, '"x"')
  f = '(i4,3x,a4,2x)'; call o(); write(u, f) 12, 'M2'; call c(f, '12, "M2"')

  ! --- literals, nH, :
  f = '(''it''''s'')';       call o(); write(u, f); call c(f, '')
  f = '("say ""hi"" ",a)';   call o(); write(u, f) 'x'; call c(f, '"x"')
  f = '(f9.5,2h :,f8.5)';    call o(); write(u, f) 1.5d0, 0.25d0; call c(f, '1.5, 0.25')
  f = '(a,2(f6.1,4h_cpd),a)'; call o(); write(u, f) 'f:', 1d0, 2d0, 'end'; call c(f, '"f:", 1.0, 2.0, "end"')
  f = '(a,''lit'',i3)';      call o(); write(u, f) 'q'; call c(f, '"q"')
  f = '(''lit'',a,''z'')';   call o(); write(u, f); call c(f, '')
  f = '(1x,78(''-''))';      call o(); write(u, f); call c(f, '')
  f = '(a,:,''lit'')';       call o(); write(u, f) 'q'; call c(f, '"q"')
  f = '(a,''lit'',:)';       call o(); write(u, f) 'q'; call c(f, '"q"')
  f = '(''   tyears     tdays '',3(:,'' del'',a4,'' inf'',a4,'' sup'',a4))'
  call o(); write(u, f) 'M2', 'M2', 'M2', 'O1', 'O1', 'O1'; call c(f, '"M2", "M2", "M2", "O1", "O1", "O1"')

  ! --- records: /, reversion, end of output
  f = '(2a,/)';  call o(); write(u, f) 'a', 'b';  call c(f, '"a", "b"')
  f = '(a/a)';   call o(); write(u, f) 'x', 'y';  call c(f, '"x", "y"')
  f = '(a,2/,a)'; call o(); write(u, f) 'x', 'y'; call c(f, '"x", "y"')
  f = '(/,a)';   call o(); write(u, f) 'x';       call c(f, '"x"')
  f = '(/,a,/)'; call o(); write(u, f) 'x';       call c(f, '"x"')
  f = '(a,/)';   call o(); write(u, f);           call c(f, '')
  f = '(a)';     call o(); write(u, f);           call c(f, '')
  f = '(i3)';    call o(); write(u, f) 1, 2, 3;   call c(f, '1, 2, 3')
  f = '(3x,i3)'; call o(); write(u, f) 1, 2;      call c(f, '1, 2')
  f = '(3i3)';   call o(); write(u, f) 1, 2;      call c(f, '1, 2')
  f = '(a,2(i2),a)'; call o(); write(u, f) 'q';   call c(f, '"q"')
  f = '(a,2(a,i2.2))'; call o(); write(u, f) 'head', 'a', 1, 'b', 2, 'c', 3, 'd', 4, 'e'
  call c(f, '"head", "a", 1, "b", 2, "c", 3, "d", 4, "e"')
  f = '(A,20(A,I2.2))'; call o()
  write(u, f) 'head', ('c', k, k = 1, 20), 'tail'
  call c(f, '"head", "c", 1, "c", 2, "c", 3, "c", 4, "c", 5, "c", 6, "c", 7, "c", 8, "c", 9, "c", 10, ' // &
         '"c", 11, "c", 12, "c", 13, "c", 14, "c", 15, "c", 16, "c", 17, "c", 18, "c", 19, "c", 20, "tail"')
  f = '(i4, (f9.5,f9.6),i8,2i6)'; call o(); write(u, f) 1, 1d0, 2d0, 3, 4, 5, 6d0, 7d0, 8
  call c(f, '1, 1.0, 2.0, 3, 4, 5, 6.0, 7.0, 8')
  f = '(i2,2(i3,2(i4)))'; call o(); write(u, f) 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
  call c(f, '1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11')
  f = '(a/a,3f8.3,i7,f6.1,i4.2,i7)'; call o(); write(u, f) 'title', 'row', 1d0, 2d0, 3d0, 4, 5d0, 6, 7
  call c(f, '"title", "row", 1.0, 2.0, 3.0, 4, 5.0, 6, 7')

  ! --- repeat counts, groups, blanks and case
  f = '(a,06(1x,a2))'; call o(); write(u, f) 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'
  call c(f, '"a", "b", "c", "d", "e", "f", "g", "h", "i"')
  f = '(8x,03(4x,a4))'; call o(); write(u, f) 'M2', 'S2', 'K1'; call c(f, '"M2", "S2", "K1"')
  f = '(2(I2.2,''.''),I4,'', '',I2.2,''h '',I2.2,''m '',I2.2,''sec'')'
  call o(); write(u, f) 5, 3, 2004, 14, 7, 9; call c(f, '5, 3, 2004, 14, 7, 9')
  f = '( I 4 , 2 I2 . 2 , F 8 . 3 )'; call o(); write(u, f) 2004, 1, 2, 1.5d0; call c(f, '2004, 1, 2, 1.5')
  f = '(1X,A,I6,2F16.4,2X)'; call o(); write(u, f) 'label:', 7, 1.5d0, -2.25d0; call c(f, '"label:", 7, 1.5, -2.25')
  f = '((i2))';  call o(); write(u, f) 1, 2; call c(f, '1, 2')

  ! --- $ leaves the record open
  f = '(1x,a,'', blank='',i4,'':   ''$)'; call o(); write(u, f) 'label', 5; call c(f, '"label", 5')
  f = '(1x,a,'', blank='',f8.3,'':  ''$)'; call o(); write(u, f) 'label', 2.5d0; call c(f, '"label", 2.5')
  f = '(a,2x$)'; call o(); write(u, f) 'x'; call c(f, '"x"')
  f = '(1X,A,I3.2,'':   '',$)'; call o(); write(u, f) 'enter Nr of a file, "return" is accepted as', 2
  call c(f, '"enter Nr of a file, \"return\" is accepted as", 2')

  ! --- result lines of the program
  f = '(i4,2i2.2,i3.2,2i2.2,3f10.3,f12.3)'; call o()
  write(u, f) 2004, 1, 2, 3, 0, 0, 981.123456d0, -0.0004d0, 12345.6785d0, -1d8
  call c(f, '2004, 1, 2, 3, 0, 0, 981.123456, -0.0004, 12345.6785, -1e8')
  f = '(f9.5,2h :,f8.5,i4,3x,a4,f9.4,f8.4,f9.2,f8.2,f8.3,f7.3)'; call o()
  write(u, f) 0.72192d0, 0.906315d0, 12, 'O1', 1.14553d0, 0.00042d0, -0.2154d0, 0.0213d0, 1.2345d0, 0.04d0
  call c(f, '0.72192, 0.906315, 12, "O1", 1.14553, 0.00042, -0.2154, 0.0213, 1.2345, 0.04')
  f = '(I5,2X,8I3,1X,A4,F11.6,I2,I3,F13.8,F12.8,F15.8,F11.3)'; call o()
  write(u, f) 1, 2, 0, 0, 0, 0, 0, 0, -1, 'M2', 28.984104d0, 2, 1, 0.63192d0, -0.0123d0, 123.45678912d0, 30.5d0
  call c(f, '1, 2, 0, 0, 0, 0, 0, 0, -1, "M2", 28.984104, 2, 1, 0.63192, -0.0123, 123.45678912, 30.5')
end program
